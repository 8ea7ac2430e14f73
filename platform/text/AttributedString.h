#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Range.h"
#include "platform/ui/Geometry.h"

namespace platform {

class MutableAttributedString;

// One stretch of text whose attributes are the same throughout.
struct AttributeRun {
    Range range;
    Dictionary attributes;
};

// Options of boundingRectWithSize (the platform's NSStringDrawingOptions).
enum NSStringDrawingOptions : int {
    NSStringDrawingTruncatesLastVisibleLine = 1 << 5,
    NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
    NSStringDrawingUsesFontLeading = 1 << 1,
    NSStringDrawingUsesDeviceMetrics = 1 << 3,
};

// Text with attributes over ranges (the platform's NSAttributedString).
// Indexes and ranges count UTF-16 code units, as the platform does, so an
// emoji outside the basic plane takes two. Attribute values are Values:
// fonts, colours, paragraph styles and attachments as objects, kerning and
// underline as numbers, links as URLs or strings.
class AttributedString : public Object {
public:
    AttributedString() = default;
    explicit AttributedString(std::string_view text, Dictionary attributes = {});
    static std::shared_ptr<AttributedString> make(std::string_view text, Dictionary attributes = {}) {
        return std::make_shared<AttributedString>(text, std::move(attributes));
    }
    AttributedString(const AttributedString& other);
    AttributedString& operator=(const AttributedString& other);
    ~AttributedString() override;

    // A text `make` makes when something first reads it, on whichever
    // thread that is; `make` returns a std::shared_ptr to an attributed
    // string, and nullptr reads as an empty text.
    template <class Make>
    static std::shared_ptr<AttributedString> deferred(Make make);

    std::string string() const;
    const std::u16string& utf16() const {
        materialize();
        return text_;
    }
    std::size_t length() const { return utf16().size(); }

    // The attributes at an index, and the run that shares them; raises
    // NSRangeException at or past the end.
    Dictionary attributesAtIndex(std::size_t index, Range* effectiveRange = nullptr) const;
    // One attribute at an index (none when absent); the effective range is the
    // longest stretch around the index with an equal value.
    Value attributeAtIndex(std::string_view name, std::size_t index, Range* effectiveRange = nullptr) const;

    using AttributesBlock = std::function<void(const Dictionary& attributes, Range range, bool& stop)>;
    using AttributeBlock = std::function<void(const Value& value, Range range, bool& stop)>;
    void enumerateAttributesInRange(Range range, const AttributesBlock& block) const;
    // Stretches of equal value of one attribute (none where absent), in order.
    void enumerateAttribute(std::string_view name, Range range, const AttributeBlock& block) const;
    std::vector<AttributeRun> runs() const;

    // Raises NSRangeException when the range passes the end.
    std::shared_ptr<AttributedString> attributedSubstringFromRange(Range range) const;
    bool isEqualToAttributedString(const AttributedString& other) const;
    std::shared_ptr<AttributedString> copy() const;
    std::shared_ptr<MutableAttributedString> mutableCopy() const;

    // The box the text takes in at most `size` (the text-metrics model);
    // options as the platform's (NSStringDrawingUsesLineFragmentOrigin wraps).
    CGRect boundingRectWithSize(CGSize size, int options) const;
    // The single-line size.
    CGSize size() const;

    std::string className() const override { return "NSAttributedString"; }
    std::string description() const override;
    bool isEqual(const Object& other) const override;

protected:
    // Styled texts made in bulk and mostly never shown (a door's deks) are
    // worked out only when something first reads them.
    template <class Text, class Make>
    friend class DeferredAttributedText;
    enum class Made : std::uint8_t { Yes, No, Making };
    void materialize() const {
        if (made_.load(std::memory_order_acquire) != Made::Yes) [[unlikely]] materializeSlow();
    }
    // What a deferred text becomes (see DeferredAttributedText).
    virtual std::shared_ptr<AttributedString> makeDeferred() const { return nullptr; }

    struct Run {
        std::size_t length;
        Dictionary attributes;
    };
    void checkRange(Range range, const char* what) const;
    // Splits the run list so that a run starts at `position`; returns its index.
    std::size_t splitAt(std::size_t position);
    void coalesce();

    std::u16string text_;
    std::vector<Run> runs_;

private:
    void materializeSlow() const;

    mutable std::atomic<Made> made_{Made::Yes};
};

// A text made by its first reader: the way of making it lives in the same
// block as the text, so a deferred text costs one allocation.
template <class Text, class Make>
class DeferredAttributedText final : public Text {
public:
    explicit DeferredAttributedText(Make make) : make_(std::move(make)) {
        this->made_.store(AttributedString::Made::No, std::memory_order_relaxed);
    }

private:
    std::shared_ptr<AttributedString> makeDeferred() const override { return make_(); }

    Make make_;
};

template <class Make>
std::shared_ptr<AttributedString> AttributedString::deferred(Make make) {
    return std::make_shared<DeferredAttributedText<AttributedString, Make>>(std::move(make));
}

using NSAttributedString = AttributedString;
using AttributedStringPtr = std::shared_ptr<AttributedString>;

}  // namespace platform
