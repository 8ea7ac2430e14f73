#include "platform/text/MutableAttributedString.h"

#include "platform/foundation/Exception.h"
#include "platform/text/UTF16.h"

namespace platform {

std::shared_ptr<MutableAttributedString> MutableAttributedString::withAttributedString(const AttributedString& other) {
    auto result = std::make_shared<MutableAttributedString>();
    result->setAttributedString(other);
    return result;
}

void MutableAttributedString::setAttributes(const Dictionary& attributes, Range range) {
    materialize();
    checkRange(range, "NSMutableRLEArray replaceObjectsInRange:withObject:length:");
    if (range.length == 0) return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), Run{range.length, attributes});
    coalesce();
}

void MutableAttributedString::addAttribute(std::string_view name, const Value& value, Range range) {
    materialize();
    if (value.isNone()) throw Exception::invalidArgument("NSConcreteMutableAttributedString addAttribute:value:range:: nil value");
    checkRange(range, "NSMutableRLEArray objectAtIndex:effectiveRange:");
    if (range.length == 0) return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) runs_[i].attributes.set(std::string(name), value);
    coalesce();
}

void MutableAttributedString::addAttributes(const Dictionary& attributes, Range range) {
    materialize();
    checkRange(range, "NSMutableRLEArray objectAtIndex:effectiveRange:");
    if (range.length == 0) return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        for (const auto& [key, value] : attributes) runs_[i].attributes.set(key, value);
    coalesce();
}

void MutableAttributedString::removeAttribute(std::string_view name, Range range) {
    materialize();
    checkRange(range, "NSMutableRLEArray objectAtIndex:effectiveRange:");
    if (range.length == 0) return;
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i) runs_[i].attributes.remove(name);
    coalesce();
}

void MutableAttributedString::replaceCharactersInRange(Range range, std::string_view text) {
    materialize();
    checkRange(range, "NSMutableRLEArray replaceObjectsInRange:withObject:length:");
    Dictionary attributes;
    if (!text_.empty()) {
        std::size_t source = range.length > 0 ? range.location : (range.location > 0 ? range.location - 1 : 0);
        if (source < text_.size()) attributes = attributesAtIndex(source);
    }
    AttributedString replacement(text, attributes);
    replaceCharactersInRange(range, replacement);
}

void MutableAttributedString::replaceCharactersInRange(Range range, const AttributedString& text) {
    materialize();
    checkRange(range, "NSMutableRLEArray replaceObjectsInRange:withObject:length:");
    // Copy first: the replacement may be this string itself.
    std::u16string newText = text.utf16();
    std::vector<AttributeRun> newRuns = text.runs();
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<Run> inserted;
    for (auto& run : newRuns) inserted.push_back({run.range.length, std::move(run.attributes)});
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(), inserted.end());
    text_.replace(range.location, range.length, newText);
    coalesce();
}

void MutableAttributedString::insertAttributedString(const AttributedString& text, std::size_t index) {
    replaceCharactersInRange(Range{index, 0}, text);
}

void MutableAttributedString::appendAttributedString(const AttributedString& text) {
    materialize();
    // Runs are kept merged, so only the seam needs a look: a page imported piece by
    // piece must not re-merge every earlier run on each piece.
    std::u16string newText = text.utf16();
    std::vector<AttributeRun> newRuns = text.runs();
    text_ += newText;
    for (auto& run : newRuns) {
        if (run.range.length == 0) continue;
        if (!runs_.empty() && runs_.back().attributes == run.attributes) {
            runs_.back().length += run.range.length;
        } else {
            runs_.push_back({run.range.length, std::move(run.attributes)});
        }
    }
}

void MutableAttributedString::deleteCharactersInRange(Range range) {
    replaceCharactersInRange(range, AttributedString());
}

void MutableAttributedString::setAttributedString(const AttributedString& text) {
    materialize();
    std::u16string newText = text.utf16();
    std::vector<AttributeRun> newRuns = text.runs();
    text_ = std::move(newText);
    runs_.clear();
    for (auto& run : newRuns) runs_.push_back({run.range.length, std::move(run.attributes)});
}

}  // namespace platform
