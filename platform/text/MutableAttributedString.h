#pragma once

#include "platform/text/AttributedString.h"

namespace platform {

// The editable form (the platform's NSMutableAttributedString). Ranges that
// pass the end raise NSRangeException, as on the platform.
class MutableAttributedString : public AttributedString {
public:
    using AttributedString::AttributedString;
    static std::shared_ptr<MutableAttributedString> make(std::string_view text = {}, Dictionary attributes = {}) {
        return std::make_shared<MutableAttributedString>(text, std::move(attributes));
    }
    static std::shared_ptr<MutableAttributedString> withAttributedString(const AttributedString& other);
    // A text `make` makes when something first reads or changes it (see
    // AttributedString::deferred).
    template <class Make>
    static std::shared_ptr<MutableAttributedString> deferred(Make make) {
        return std::make_shared<DeferredAttributedText<MutableAttributedString, Make>>(std::move(make));
    }

    void setAttributes(const Dictionary& attributes, Range range);
    void addAttribute(std::string_view name, const Value& value, Range range);
    void addAttributes(const Dictionary& attributes, Range range);
    void removeAttribute(std::string_view name, Range range);

    // New characters take the attributes of the first replaced character, or
    // of the one before when nothing is replaced (the one after at index 0).
    void replaceCharactersInRange(Range range, std::string_view text);
    void replaceCharactersInRange(Range range, const AttributedString& text);
    void insertAttributedString(const AttributedString& text, std::size_t index);
    void appendAttributedString(const AttributedString& text);
    void deleteCharactersInRange(Range range);
    void setAttributedString(const AttributedString& text);
    void beginEditing() {}
    void endEditing() {}

    std::string className() const override { return "NSMutableAttributedString"; }
};

using NSMutableAttributedString = MutableAttributedString;
using MutableAttributedStringPtr = std::shared_ptr<MutableAttributedString>;

}  // namespace platform
