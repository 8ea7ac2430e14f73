#include "platform/ui/UIButton.h"

#include <cmath>

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace platform {

UIButton::UIButton(CGRect frame) : UIControl(frame) { setOpaque(false); }

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = std::make_shared<UIButton>();
    button->type_ = type;
    if (type == UIButtonType::System) button->setTitleColor(UIColor::systemBlueColor());
    return button;
}

template <class T>
T UIButton::lookup(const std::map<unsigned, T>& values, unsigned state) const {
    auto it = values.find(state);
    if (it != values.end()) return it->second;
    // A combined state falls back to selected, then to normal.
    if (state & UIControlStateSelected) {
        it = values.find(UIControlStateSelected);
        if (it != values.end()) return it->second;
    }
    it = values.find(UIControlStateNormal);
    return it != values.end() ? it->second : T{};
}

void UIButton::setTitle(std::string title, unsigned state) {
    if (title.empty()) titles_.erase(state);
    else titles_[state] = std::move(title);
    refreshContent();
}

std::string UIButton::titleForState(unsigned state) const { return lookup(titles_, state); }

void UIButton::setAttributedTitle(std::shared_ptr<AttributedString> title, unsigned state) {
    if (!title) attributedTitles_.erase(state);
    else attributedTitles_[state] = title->copy();
    refreshContent();
}

std::shared_ptr<AttributedString> UIButton::attributedTitleForState(unsigned state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state) {
    if (!image) images_.erase(state);
    else images_[state] = std::move(image);
    refreshContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const { return lookup(images_, state); }

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state) {
    if (!image) backgroundImages_.erase(state);
    else backgroundImages_[state] = std::move(image);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    return lookup(backgroundImages_, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, unsigned state) {
    if (!color) titleColors_.erase(state);
    else titleColors_[state] = std::move(color);
    refreshContent();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(unsigned state) const {
    auto color = lookup(titleColors_, state);
    return color ? color : UIColor::whiteColor();
}

std::string UIButton::currentTitle() const {
    if (auto attributed = currentAttributedTitle()) return attributed->string();
    return titleForState(state());
}
std::shared_ptr<AttributedString> UIButton::currentAttributedTitle() const { return attributedTitleForState(state()); }
std::shared_ptr<UIImage> UIButton::currentImage() const { return imageForState(state()); }
std::shared_ptr<UIImage> UIButton::currentBackgroundImage() const { return backgroundImageForState(state()); }
std::shared_ptr<UIColor> UIButton::currentTitleColor() const { return titleColorForState(state()); }

std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<UILabel>(bounds());
        titleLabel_->setFont(Font::systemFontOfSize(15));
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        addSubview(titleLabel_);
        refreshContent();
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>(CGRectZero);
        addSubview(imageView_);
        refreshContent();
    }
    return imageView_;
}

void UIButton::refreshContent() {
    if (titleLabel_) {
        if (auto attributed = currentAttributedTitle()) {
            titleLabel_->setAttributedText(attributed);
        } else {
            titleLabel_->setTextColor(currentTitleColor());
            titleLabel_->setText(titleForState(state()));
        }
    }
    if (imageView_) {
        imageView_->setImage(currentImage());
        if (auto image = currentImage()) imageView_->setFrame({{0, 0}, image->size()});
    }
}

void UIButton::setEnabled(bool enabled) {
    UIControl::setEnabled(enabled);
    refreshContent();
}

void UIButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    refreshContent();
}

void UIButton::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    refreshContent();
}

bool UIButton::tap() {
    if (!isTouchable()) return false;
    auto keep = shared();
    setHighlighted(true);
    sendActionsForControlEvents(UIControlEventTouchDown);
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchUpInside | UIControlEventPrimaryActionTriggered);
    return true;
}

CGSize UIButton::sizeThatFits(CGSize) const {
    double width = contentInsets_.left + contentInsets_.right;
    double height = 0;
    if (auto image = currentImage()) {
        width += image->size().width;
        height = image->size().height;
    }
    std::string title = currentTitle();
    if (!title.empty()) {
        auto font = titleLabel_ ? titleLabel_->font() : Font::systemFontOfSize(15);
        auto layout = TextMetrics::shared()->layout(title, *font, CGFLOAT_MAX_SINGLE);
        width += std::ceil(layout.size.width);
        height = std::max(height, std::ceil(layout.size.height));
    }
    return {width, height + contentInsets_.top + contentInsets_.bottom};
}

}  // namespace platform
