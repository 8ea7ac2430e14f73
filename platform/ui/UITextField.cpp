#include "platform/ui/UITextField.h"

#include "platform/text/Font.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UIColor.h"

namespace platform {

UITextField::UITextField(CGRect frame) : UIControl(frame), font_(Font::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {}

bool UITextField::beginEditing() {
    if (editing_) return true;
    if (!isTouchable()) return false;
    if (auto d = delegate_.lock()) {
        if (auto answer = d->textFieldShouldBeginEditing(*this); answer && !*answer) return false;
    }
    becomeFirstResponder();
    editing_ = true;
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    return true;
}

bool UITextField::typeText(const std::string& text) {
    if (!beginEditing()) return false;
    Range range{utf16::length(text_), 0};
    if (auto d = delegate_.lock()) {
        if (auto answer = d->shouldChangeCharactersInRange(*this, range, text); answer && !*answer) return false;
    }
    text_ += text;
    sendActionsForControlEvents(UIControlEventEditingChanged);
    return true;
}

bool UITextField::clearText() {
    if (!beginEditing()) return false;
    if (auto d = delegate_.lock()) {
        if (auto answer = d->textFieldShouldClear(*this); answer && !*answer) return false;
    }
    if (text_.empty()) return true;
    text_.clear();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    return true;
}

bool UITextField::pressReturn() {
    if (!editing_ && !beginEditing()) return false;
    bool answer = true;
    if (auto d = delegate_.lock()) answer = d->textFieldShouldReturn(*this).value_or(true);
    if (answer) sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    if (!isFirstResponder() && editing_) {
        editing_ = false;
        if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
        sendActionsForControlEvents(UIControlEventEditingDidEnd);
    }
    return answer;
}

}  // namespace platform
