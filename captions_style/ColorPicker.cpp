#include "ColorPicker.h"

#include <cstdio>

#include "CCConstants.h"
#include "UILabel_QOLMCC.h"
#include "platform/ui/NSLayoutConstraint.h"

namespace {

// What the terminal reads for a swatch: the palette's colour names.
std::string swatchName(const platform::UIColor& c) {
    struct Named {
        double r, g, b;
        const char* name;
    };
    static const Named names[] = {
        {1, 0, 1, "magenta"}, {0, 1, 1, "cyan"}, {1, 1, 1, "white"}, {0, 0, 0, "black"},
        {1, 1, 0, "yellow"},  {1, 0, 0, "red"},  {0, 0, 1, "blue"},  {0, 1, 0, "green"},
    };
    for (const auto& n : names)
        if (c.red() == n.r && c.green() == n.g && c.blue() == n.b) return n.name;
    char text[64];
    std::snprintf(text, sizeof text, "colour %.2f %.2f %.2f", c.red(), c.green(), c.blue());
    return text;
}

}  // namespace

std::shared_ptr<ColorPicker> ColorPicker::make(const std::string& title) {
    auto picker = std::make_shared<ColorPicker>();
    picker->setupView();
    picker->titleLabel_->setText(title);
    return picker;
}

std::shared_ptr<ColorPicker> ColorPicker::makeFromArchive() {
    auto picker = std::make_shared<ColorPicker>();
    picker->setupView();
    return picker;
}

ColorPicker::ColorPicker() : UIControl(platform::CGRectZero), titleLabel_(UILabel_QOLMCC::createStyledLabel()) {}

void ColorPicker::setupView() {
    const auto& palette = CCConstants::paletteColors();
    std::weak_ptr<ColorPicker> weak = shared<ColorPicker>();
    double width = colorButtonSize_ * static_cast<double>(palette.size());
    titleLabel_->setFrame(platform::CGRectMake(0, 0, width, titleLabelHeight_));
    addSubview(titleLabel_);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        auto button = std::make_shared<ColorPickerButton>(platform::CGRectMake(
            static_cast<double>(i) * colorButtonSize_, titleLabelHeight_ + verticalSpacing_, colorButtonSize_,
            colorButtonSize_));
        button->setColor(palette[i]);
        button->setAccessibilityLabel(swatchName(*palette[i]));
        colorButtons_.push_back(button);
        // Others may hold a swatch after the picker is gone.
        button->addTarget([weak](platform::UIControl& sender) {
            auto picker = weak.lock();
            if (auto* swatch = dynamic_cast<ColorPickerButton*>(&sender); picker && swatch)
                picker->colorButtonTouched(*swatch);
        }, platform::UIControlEventTouchUpInside, "colorButtonTouched:");
        addSubview(button);
    }
    setTranslatesAutoresizingMaskIntoConstraints(false);
    std::map<std::string, double> metrics = {
        {"width", static_cast<float>(width)},
        {"height", static_cast<float>(colorButtonSize_ + titleLabelHeight_ + verticalSpacing_)},
    };
    std::map<std::string, std::shared_ptr<platform::UIView>> views = {{"view", shared()}};
    addConstraints(platform::NSLayoutConstraint::constraintsWithVisualFormat("[view(width)]", 0, metrics, views));
    addConstraints(platform::NSLayoutConstraint::constraintsWithVisualFormat("V:[view(height)]", 0, metrics, views));
}

void ColorPicker::setSelectedColor(platform::UIColorPtr color) {
    selectedColor_ = std::move(color);
    for (const auto& button : colorButtons_) {
        bool same = selectedColor_ && button->color() && button->color()->isEqual(*selectedColor_);
        button->setSelected(same);
    }
}

void ColorPicker::colorButtonTouched(ColorPickerButton& button) {
    setSelectedColor(button.color());
    sendActionsForControlEvents(platform::UIControlEventValueChanged);
}
