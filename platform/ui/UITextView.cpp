#include "platform/ui/UITextView.h"

#include <cmath>

#include "platform/foundation/URL.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"

namespace platform {

UITextView::UITextView(CGRect frame) : UIScrollView(frame), font_(Font::systemFontOfSize(12)), textColor_(UIColor::blackColor()) {}

std::string UITextView::text() const { return attributed_ ? attributed_->string() : std::string(); }

void UITextView::setText(std::string text) {
    plain_ = true;
    Dictionary attributes;
    attributes.set(NSFontAttributeName, Value(font_));
    attributes.set(NSForegroundColorAttributeName, Value(textColor_));
    attributed_ = AttributedString::make(text, attributes);
    setNeedsLayout();
}

void UITextView::setAttributedText(std::shared_ptr<AttributedString> text) {
    plain_ = false;
    attributed_ = text ? text->copy() : nullptr;
    setNeedsLayout();
}

void UITextView::setFont(std::shared_ptr<Font> font) {
    font_ = font ? std::move(font) : Font::systemFontOfSize(12);
    if (attributed_ && attributed_->length() > 0) {
        auto copy = attributed_->mutableCopy();
        copy->addAttribute(NSFontAttributeName, Value(font_), Range{0, copy->length()});
        attributed_ = copy;
    }
}

void UITextView::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    if (attributed_ && attributed_->length() > 0) {
        auto copy = attributed_->mutableCopy();
        copy->addAttribute(NSForegroundColorAttributeName, Value(textColor_), Range{0, copy->length()});
        attributed_ = copy;
    }
}

void UITextView::setTextViewDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) {
    textDelegate_ = delegate;
    setDelegate(delegate);
}

bool UITextView::tapLink(const std::string& url) {
    if (!selectable_ || !isVisibleInHierarchy()) return false;
    Range range{NSNotFound, 0};
    if (attributed_) {
        attributed_->enumerateAttribute(NSLinkAttributeName, Range{0, attributed_->length()},
                                        [&](const Value& v, Range r, bool& stop) {
                                            if (!v.isNone() && (v.isURL() ? v.url().absoluteString() : v.stringValue()) == url) {
                                                range = r;
                                                stop = true;
                                            }
                                        });
    }
    if (auto d = textDelegate_.lock()) {
        if (auto answer = d->shouldInteractWithURL(*this, url, range); answer && !*answer) return true;
    }
    UIApplication::sharedApplication()->openURL(url);
    return true;
}

void UITextView::typeText(const std::string& text) {
    if (!editable_) return;
    becomeFirstResponder();
    setText(this->text() + text);
    if (auto d = textDelegate_.lock()) d->textViewDidChange(*this);
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    double width = size.width - textInset_.left - textInset_.right - 10;
    double height = 0;
    if (attributed_ && attributed_->length() > 0)
        height = TextMetrics::shared()->layout(*attributed_, width, NSStringDrawingUsesLineFragmentOrigin).size.height;
    return {size.width, std::ceil(height + textInset_.top + textInset_.bottom)};
}

}  // namespace platform
