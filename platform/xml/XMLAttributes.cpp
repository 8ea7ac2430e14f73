/*
 * Keeps attributes in two parallel vectors, one of finished strings and one of raw sources with
 * fill flags, where only the first count_ slots are live. Lookups compare names without building
 * them, then fill just the matching value; indexing, iteration and copying fill whole entries.
 */
#include "platform/xml/XMLAttributes.h"

namespace platform {

XMLAttributes::XMLAttributes(const XMLAttributes& other) { *this = other; }

XMLAttributes& XMLAttributes::operator=(const XMLAttributes& other) {
    if (this == &other) return *this;
    // The raw pointers last only for the current event, so the strings must exist before they are
    // copied.
    other.fillAll();
    entries_.assign(other.entries_.begin(), other.entries_.begin() + static_cast<std::ptrdiff_t>(other.count_));
    // A default Raw is marked kAll, so the copy never reads the source's pointers.
    raw_.assign(other.count_, Raw{});
    count_ = other.count_;
    return *this;
}

const std::string& XMLAttributes::value(std::size_t index) const {
    Raw& raw = raw_[index];
    if (!(raw.filled & kValue)) {
        entries_[index].second.assign(raw.value);
        raw.filled = static_cast<Filled>(raw.filled | kValue);
    }
    return entries_[index].second;
}

const XMLAttributes::Entry& XMLAttributes::entry(std::size_t index) const {
    if (raw_[index].filled != kAll) {
        value(index);
        entries_[index].first.assign(raw_[index].name);
        raw_[index].filled = kAll;
    }
    return entries_[index];
}

void XMLAttributes::fillAll() const {
    for (std::size_t i = 0; i < count_; ++i) entry(i);
}

const std::string* XMLAttributes::find(std::string_view name) const {
    for (std::size_t i = 0; i < count_; ++i) {
        const Raw& raw = raw_[i];
        // Slots from append() have no raw name, so filled entries compare by their string.
        if (raw.filled == kAll ? entries_[i].first == name : raw.name == name) return &value(i);
    }
    return nullptr;
}

bool XMLAttributes::contains(std::string_view name) const { return find(name) != nullptr; }

const std::string& XMLAttributes::get(std::string_view name) const {
    static const std::string empty;
    const std::string* value = find(name);
    return value ? *value : empty;
}

Value XMLAttributes::dictionary() const {
    Dictionary result;
    result.reserve(count_);
    for (const Entry& entry : *this) result.set(entry.first, Value(entry.second));
    return Value(std::move(result));
}

void XMLAttributes::grow() {
    entries_.emplace_back();
    raw_.emplace_back();
}

XMLAttributes::Entry& XMLAttributes::append() {
    // With count_ 2 and five slots, slot 2 is reused; growth happens only at count_ 5.
    if (count_ == entries_.size()) grow();
    raw_[count_] = Raw{};
    return entries_[count_++];
}

}  // namespace platform
