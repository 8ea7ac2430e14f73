#include "platform/xml/XMLAttributes.h"

namespace platform {

const std::string* XMLAttributes::find(std::string_view name) const {
    for (const Entry& entry : *this) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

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

XMLAttributes::Entry& XMLAttributes::append() {
    if (count_ == entries_.size()) entries_.emplace_back();
    return entries_[count_++];
}

}  // namespace platform
