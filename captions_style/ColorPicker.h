#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ColorPickerButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"

// A title line over one row of palette swatches. Touching a swatch selects
// its colour and sends value-changed; assigning selectedColor only re-marks
// the swatches (by colour equality, so another alpha matches none).
class ColorPicker : public platform::UIControl {
public:
    static std::shared_ptr<ColorPicker> make(const std::string& title);
    // A picker made from an archive: the same swatches, no title text.
    static std::shared_ptr<ColorPicker> makeFromArchive();

    ColorPicker();

    const platform::UIColorPtr& selectedColor() const { return selectedColor_; }
    void setSelectedColor(platform::UIColorPtr color);
    const std::vector<std::shared_ptr<ColorPickerButton>>& colorButtons() const { return colorButtons_; }
    void setColorButtons(std::vector<std::shared_ptr<ColorPickerButton>> buttons) { colorButtons_ = std::move(buttons); }
    const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<platform::UILabel> label) { titleLabel_ = std::move(label); }

    // The action of every swatch.
    void colorButtonTouched(ColorPickerButton& button);

    std::string className() const override { return "ColorPicker"; }

private:
    void setupView();

    double titleLabelHeight_ = 10;
    double verticalSpacing_ = 8;
    double colorButtonSize_ = 50;
    platform::UIColorPtr selectedColor_;
    std::vector<std::shared_ptr<ColorPickerButton>> colorButtons_;
    std::shared_ptr<platform::UILabel> titleLabel_;
};
