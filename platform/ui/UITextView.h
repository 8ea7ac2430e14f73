#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/text/ParagraphStyle.h"
#include "platform/text/Range.h"
#include "platform/ui/UIScrollView.h"

namespace platform {

class AttributedString;
class Font;
class UITextView;

class UITextViewDelegate : public virtual UIScrollViewDelegate {
public:
    // Nothing: the delegate does not answer, and the link opens.
    virtual std::optional<bool> shouldInteractWithURL(UITextView&, const std::string& url, Range characterRange) {
        return std::nullopt;
    }
    virtual void textViewDidChange(UITextView&) {}
    virtual void textViewDidBeginEditing(UITextView&) {}
    virtual void textViewDidEndEditing(UITextView&) {}
};

// A text view (the platform's UITextView).
class UITextView : public UIScrollView {
public:
    explicit UITextView(CGRect frame = CGRectZero);

    std::string text() const;
    void setText(std::string text);
    std::shared_ptr<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(std::shared_ptr<AttributedString> text);
    std::shared_ptr<Font> font() const { return font_; }
    void setFont(std::shared_ptr<Font> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    UIEdgeInsets textContainerInset() const { return textInset_; }
    void setTextContainerInset(UIEdgeInsets insets) { textInset_ = insets; }
    // The text container's lineFragmentPadding: blank points at each end of a line.
    double lineFragmentPadding() const { return lineFragmentPadding_; }
    void setLineFragmentPadding(double padding) { lineFragmentPadding_ = padding; }
    unsigned dataDetectorTypes() const { return detectors_; }
    void setDataDetectorTypes(unsigned types) { detectors_ = types; }

    std::shared_ptr<UITextViewDelegate> textViewDelegate() const { return textDelegate_.lock(); }
    void setTextViewDelegate(const std::shared_ptr<UITextViewDelegate>& delegate);

    // The reader taps a link of the text: the delegate decides, else the application opens it.
    bool tapLink(const std::string& url);
    // The reader types: the text changes and the delegate hears of it.
    void typeText(const std::string& text);

    bool canBecomeFirstResponder() const override { return editable_; }
    CGSize sizeThatFits(CGSize size) const override;
    std::string className() const override { return "UITextView"; }

private:
    std::shared_ptr<AttributedString> attributed_;
    bool plain_ = true;
    std::shared_ptr<Font> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    UIEdgeInsets textInset_{8, 0, 8, 0};
    double lineFragmentPadding_ = 5;
    unsigned detectors_ = 0;
    std::weak_ptr<UITextViewDelegate> textDelegate_;
};

}  // namespace platform
