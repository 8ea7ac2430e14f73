#pragma once

#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"

// One round swatch of a colour picker: a disc of its colour inset by 5
// points with a thin grey outline, and a light grey ring when selected.
class ColorPickerButton : public platform::UIButton {
public:
    explicit ColorPickerButton(platform::CGRect frame = platform::CGRectZero) : UIButton(frame) {}

    const platform::UIColorPtr& color() const { return color_; }
    void setColor(platform::UIColorPtr color);
    // Every assignment redraws, even of the same state.
    void setSelected(bool selected) override;
    void drawRect(platform::CGRect rect) override;

    std::string className() const override { return "ColorPickerButton"; }

private:
    platform::UIColorPtr color_;
};
