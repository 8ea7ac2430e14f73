#include "FontNamePickerView.h"

#include <algorithm>

#include "CCConstants.h"
#include "UIFont_QOLMCC.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

using platform::CGRectMake;

std::shared_ptr<FontNamePickerView> FontNamePickerView::makeFromNib() {
    // The nib's layout: "<" and ">" either side of a centred name, 160 x 29.
    auto view = std::make_shared<FontNamePickerView>(CGRectMake(0, 0, 160, 29));
    auto prev = std::make_shared<platform::UIButton>(CGRectMake(0, 0, 29, 29));
    prev->setTitle("<");
    auto label = std::make_shared<platform::UILabel>(CGRectMake(29, 0, 102, 29));
    label->setTextAlignment(platform::NSTextAlignment::Center);
    auto next = std::make_shared<platform::UIButton>(CGRectMake(131, 0, 29, 29));
    next->setTitle(">");
    view->addSubview(prev);
    view->addSubview(label);
    view->addSubview(next);
    view->setPrevButton(prev);
    view->setFontNameLabel(label);
    view->setNextButton(next);
    view->awakeFromNib();
    return view;
}

FontNamePickerView::FontNamePickerView(platform::CGRect frame)
    : UIControl(frame), fontNames_{UIFont_QOLMCC::systemFontFamily()} {}

void FontNamePickerView::awakeFromNib() {
    UIControl::awakeFromNib();
    std::weak_ptr<FontNamePickerView> weak = shared<FontNamePickerView>();
    if (auto prev = prevButton())
        prev->addTarget([weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->prevFont();
        }, platform::UIControlEventTouchUpInside, "prevFont");
    if (auto next = nextButton())
        next->addTarget([weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->nextFont();
        }, platform::UIControlEventTouchUpInside, "nextFont");
    updateLabelText();
}

void FontNamePickerView::updateFonts(std::vector<std::string> fontNames) {
    fontNames_ = std::move(fontNames);
    // A shorter list pulls the selection back onto its last name.
    if (!fontNames_.empty() && selectedIndex_ >= fontNames_.size()) selectedIndex_ = fontNames_.size() - 1;
    updateButtonStates();
}

std::string FontNamePickerView::selectedFontName() const {
    return selectedIndex_ < fontNames_.size() ? fontNames_[selectedIndex_] : std::string();
}

void FontNamePickerView::selectFontName(const std::string& name) {
    auto it = std::find(fontNames_.begin(), fontNames_.end(), name);
    if (it == fontNames_.end()) return;
    selectedIndex_ = static_cast<std::size_t>(it - fontNames_.begin());
    updateLabelText();
    updateButtonStates();
}

void FontNamePickerView::nextFont() {
    // Called directly at the end (the button is disabled there): nothing moves.
    if (selectedIndex_ + 1 >= fontNames_.size()) return;
    ++selectedIndex_;
    updateLabelText();
    updateButtonStates();
    sendActionsForControlEvents(platform::UIControlEventValueChanged);
}

void FontNamePickerView::prevFont() {
    if (selectedIndex_ == 0) return;
    --selectedIndex_;
    updateLabelText();
    updateButtonStates();
    sendActionsForControlEvents(platform::UIControlEventValueChanged);
}

void FontNamePickerView::updateButtonStates() {
    if (auto prev = prevButton()) prev->setEnabled(selectedIndex_ > 0);
    if (auto next = nextButton()) next->setEnabled(selectedIndex_ + 1 < fontNames_.size());
}

void FontNamePickerView::updateLabelText() {
    auto label = fontNameLabel();
    if (!label) return;
    std::string name = selectedFontName();
    label->setText(name == UIFont_QOLMCC::systemFontFamily() ? CCConstants::Label::LabelFontNameDefault : name);
    label->setFont(platform::Font::fontWithName(name, 12));
}
