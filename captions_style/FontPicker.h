#pragma once

#include <memory>

#include "FontNamePickerView.h"
#include "platform/text/Font.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStepper.h"

// The caption font row: "FONT" over a font name picker, "SIZE" over a
// stepper whose value is an index into the selected font's six sizes, so a
// name step keeps the index, not the point size. Value-changed follows each
// step of the viewer's; writing selectedFont sends nothing.
class FontPicker : public platform::UIControl {
public:
    static std::shared_ptr<FontPicker> make();
    // A picker made from an archive: the same construction.
    static std::shared_ptr<FontPicker> makeFromArchive() { return make(); }

    // The selected name at the size of the stepper's index; nothing when the platform lacks the face.
    platform::FontPtr selectedFont() const;
    // Shows the font: its face name when listed, and the smallest listed size not below its own.
    void setSelectedFont(const platform::FontPtr& font);

    void fontNameChanged();
    void fontSizeChanged();

    const std::shared_ptr<FontNamePickerView>& fontNamePicker() const { return fontNamePicker_; }
    const std::shared_ptr<platform::UIStepper>& sizeStepper() const { return sizeStepper_; }

    void layoutSubviews() override;
    std::string className() const override { return "FontPicker"; }

    FontPicker(std::shared_ptr<FontNamePickerView> namePicker, std::shared_ptr<platform::UIStepper> stepper);

private:
    void setupView();
    // The smallest size that holds the row as its constraints place it.
    platform::CGSize fittingSize() const;

    std::shared_ptr<FontNamePickerView> fontNamePicker_;
    std::shared_ptr<platform::UIStepper> sizeStepper_;
    std::shared_ptr<platform::UILabel> fontLabel_;
    std::shared_ptr<platform::UILabel> sizeLabel_;
};
