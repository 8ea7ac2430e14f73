#include "ColorPickerButton.h"

#include "platform/ui/UIGraphics.h"

void ColorPickerButton::setColor(platform::UIColorPtr color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void ColorPickerButton::setSelected(bool selected) {
    UIButton::setSelected(selected);
    setNeedsDisplay();
}

void ColorPickerButton::drawRect(platform::CGRect) {
    auto context = platform::UIGraphicsGetCurrentContext();
    if (!context) return;
    platform::CGRect whole = bounds();
    if (isSelected()) {
        context->setFillColor(platform::UIColor::colorWithWhite(0.831, 1));
        context->fillEllipseInRect(whole);
    }
    context->setStrokeColor(platform::UIColor::grayColor());
    context->setLineWidth(1);
    context->setFillColor(color_);
    platform::CGRect disc = platform::CGRectInset(whole, 5, 5);
    context->strokeEllipseInRect(disc);
    context->fillEllipseInRect(disc);
}
