#include "platform/text/AttributedString.h"

#include <thread>

#include "platform/foundation/Exception.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/UTF16.h"

namespace platform {

AttributedString::AttributedString(std::string_view text, Dictionary attributes) : text_(utf16::fromUTF8(text)) {
    if (!text_.empty()) runs_.push_back({text_.size(), std::move(attributes)});
}

AttributedString::AttributedString(const AttributedString& other) : Object(other) {
    other.materialize();
    text_ = other.text_;
    runs_ = other.runs_;
}

AttributedString& AttributedString::operator=(const AttributedString& other) {
    if (this == &other) return *this;
    other.materialize();
    // Whatever this text was to become, it is now the other's.
    text_ = other.text_;
    runs_ = other.runs_;
    made_.store(Made::Yes, std::memory_order_release);
    return *this;
}

AttributedString::~AttributedString() = default;

void AttributedString::materializeSlow() const {
    // One reader makes the text; any other waits for it, which in practice
    // never happens (a text is read first on one thread).
    for (Made expected = Made::No;; expected = Made::No) {
        if (made_.compare_exchange_weak(expected, Made::Making, std::memory_order_acquire)) break;
        if (expected == Made::Yes) return;
        std::this_thread::yield();
    }
    auto* self = const_cast<AttributedString*>(this);
    try {
        if (auto made = makeDeferred()) {
            made->materialize();
            self->text_ = std::move(made->text_);
            self->runs_ = std::move(made->runs_);
        }
    } catch (...) {
        made_.store(Made::No, std::memory_order_release);
        throw;
    }
    made_.store(Made::Yes, std::memory_order_release);
}

std::string AttributedString::string() const { return utf16::toUTF8(utf16()); }

void AttributedString::checkRange(Range range, const char* what) const {
    materialize();
    if (range.location > text_.size() || range.length > text_.size() - range.location) {
        throw Exception::range(std::string(what) + ": Out of bounds");
    }
}

Dictionary AttributedString::attributesAtIndex(std::size_t index, Range* effectiveRange) const {
    materialize();
    if (index >= text_.size()) throw Exception::range("NSMutableRLEArray objectAtIndex:effectiveRange:: Out of bounds");
    std::size_t start = 0;
    for (const auto& run : runs_) {
        if (index < start + run.length) {
            if (effectiveRange) *effectiveRange = {start, run.length};
            return run.attributes;
        }
        start += run.length;
    }
    return {};
}

Value AttributedString::attributeAtIndex(std::string_view name, std::size_t index, Range* effectiveRange) const {
    materialize();
    if (index >= text_.size()) throw Exception::range("NSMutableRLEArray objectAtIndex:effectiveRange:: Out of bounds");
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        starts.push_back(pos);
        if (index >= pos && index < pos + runs_[i].length) k = i;
        pos += runs_[i].length;
    }
    Value found = runs_[k].attributes.get(name);
    if (effectiveRange) {
        // The longest stretch of runs around the index with an equal value.
        std::size_t first = k;
        while (first > 0 && runs_[first - 1].attributes.get(name) == found) --first;
        std::size_t last = k;
        while (last + 1 < runs_.size() && runs_[last + 1].attributes.get(name) == found) ++last;
        *effectiveRange = {starts[first], starts[last] + runs_[last].length - starts[first]};
    }
    return found;
}

void AttributedString::enumerateAttributesInRange(Range range, const AttributesBlock& block) const {
    materialize();
    checkRange(range, "enumerateAttributesInRange");
    std::size_t start = 0;
    bool stop = false;
    for (const auto& run : runs_) {
        std::size_t end = start + run.length;
        std::size_t from = std::max(start, range.location);
        std::size_t to = std::min(end, range.end());
        if (from < to) {
            block(run.attributes, Range{from, to - from}, stop);
            if (stop) return;
        }
        start = end;
        if (start >= range.end()) break;
    }
}

void AttributedString::enumerateAttribute(std::string_view name, Range range, const AttributeBlock& block) const {
    materialize();
    checkRange(range, "enumerateAttribute");
    bool stop = false;
    bool open = false;
    Value current;
    Range pending{0, 0};
    std::size_t start = 0;
    for (const auto& run : runs_) {
        std::size_t end = start + run.length;
        std::size_t from = std::max(start, range.location);
        std::size_t to = std::min(end, range.end());
        if (from < to) {
            Value v = run.attributes.get(name);
            if (open && v == current) {
                pending.length += to - from;
            } else {
                if (open) {
                    block(current, pending, stop);
                    if (stop) return;
                }
                open = true;
                current = v;
                pending = {from, to - from};
            }
        }
        start = end;
        if (start >= range.end()) break;
    }
    if (open) block(current, pending, stop);
}

std::vector<AttributeRun> AttributedString::runs() const {
    materialize();
    std::vector<AttributeRun> out;
    std::size_t start = 0;
    for (const auto& run : runs_) {
        out.push_back({{start, run.length}, run.attributes});
        start += run.length;
    }
    return out;
}

std::shared_ptr<AttributedString> AttributedString::attributedSubstringFromRange(Range range) const {
    materialize();
    checkRange(range, "NSConcreteAttributedString attributedSubstringFromRange:");
    auto result = std::make_shared<AttributedString>();
    result->text_ = text_.substr(range.location, range.length);
    enumerateAttributesInRange(range, [&](const Dictionary& attributes, Range r, bool&) {
        result->runs_.push_back({r.length, attributes});
    });
    return result;
}

bool AttributedString::isEqualToAttributedString(const AttributedString& other) const {
    materialize();
    other.materialize();
    if (text_ != other.text_) return false;
    auto a = runs();
    auto b = other.runs();
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i].range == b[i].range) || !(a[i].attributes == b[i].attributes)) return false;
    return true;
}

bool AttributedString::isEqual(const Object& other) const {
    auto* o = dynamic_cast<const AttributedString*>(&other);
    return o && isEqualToAttributedString(*o);
}

std::shared_ptr<AttributedString> AttributedString::copy() const {
    materialize();
    auto result = std::make_shared<AttributedString>();
    result->text_ = text_;
    result->runs_ = runs_;
    return result;
}

std::shared_ptr<MutableAttributedString> AttributedString::mutableCopy() const {
    return MutableAttributedString::withAttributedString(*this);
}

CGRect AttributedString::boundingRectWithSize(CGSize size, int options) const {
    TextLayoutResult layout = TextMetrics::shared()->layout(*this, size.width, options);
    double height = std::min(layout.size.height, size.height);
    return CGRectMake(0, 0, layout.size.width, height);
}

CGSize AttributedString::size() const {
    return TextMetrics::shared()->layout(*this, CGFLOAT_MAX_SINGLE, 0).size;
}

std::string AttributedString::description() const {
    materialize();
    std::string out;
    std::size_t start = 0;
    for (const auto& run : runs_) {
        out += utf16::toUTF8(std::u16string_view(text_).substr(start, run.length));
        out += "{\n";
        for (const auto& [key, value] : run.attributes) out += "    " + key + " = " + value.description() + ";\n";
        out += "}";
        start += run.length;
    }
    return out;
}

std::size_t AttributedString::splitAt(std::size_t position) {
    materialize();
    std::size_t start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (start == position) return i;
        std::size_t end = start + runs_[i].length;
        if (position < end) {
            Run tail{end - position, runs_[i].attributes};
            runs_[i].length = position - start;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start = end;
    }
    return runs_.size();
}

void AttributedString::coalesce() {
    materialize();
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (auto& run : runs_) {
        if (run.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

}  // namespace platform
