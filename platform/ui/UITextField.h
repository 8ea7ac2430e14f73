#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/text/ParagraphStyle.h"
#include "platform/text/Range.h"
#include "platform/ui/UIControl.h"

namespace platform {

class Font;
class UITextField;

// Optional answers: nothing means the delegate does not answer.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(UITextField&) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual std::optional<bool> shouldChangeCharactersInRange(UITextField&, Range, const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldReturn(UITextField&) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldClear(UITextField&) { return std::nullopt; }
    virtual void textFieldDidEndEditing(UITextField&) {}
};

enum class UITextBorderStyle { None = 0, Line, Bezel, RoundedRect };

// A one-line text entry (the platform's UITextField). typeText and
// pressReturn play the reader's keyboard with the delegate's say.
class UITextField : public UIControl {
public:
    explicit UITextField(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    std::shared_ptr<Font> font() const { return font_; }
    void setFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color) { textColor_ = std::move(color); }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    UITextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(UITextBorderStyle style) { border_ = style; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on) { secure_ = on; }
    bool isEditing() const { return editing_; }

    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

    // The reader focuses the field and types: false when the field refused.
    bool typeText(const std::string& text);
    // The reader presses the return key: the delegate's answer, true when it does not answer.
    bool pressReturn();
    // The reader empties the field (its clear button): false when the field or its delegate refused.
    bool clearText();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    std::string className() const override { return "UITextField"; }

private:
    bool beginEditing();

    std::string text_;
    std::string placeholder_;
    std::shared_ptr<Font> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    UITextBorderStyle border_ = UITextBorderStyle::None;
    bool secure_ = false;
    bool editing_ = false;
    std::weak_ptr<UITextFieldDelegate> delegate_;
};

}  // namespace platform
