#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// The attributes of one element start, in document order, as (name, value)
// pairs with entity references decoded. Names are as written ("xsi:type"),
// also under namespace processing. The parser reuses one instance for every
// element, so a delegate that wants to keep the attributes copies them
// (`dictionary()` gives the platform's attribute dictionary).
class XMLAttributes {
public:
    using Entry = std::pair<std::string, std::string>;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Entry& operator[](std::size_t index) const { return entries_[index]; }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + count_; }

    // The value of the first attribute with that name; nullptr when absent.
    const std::string* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // The value, or an empty string when absent.
    const std::string& get(std::string_view name) const;
    // An insertion-ordered dictionary of strings: what the platform hands its
    // delegates as the attribute dictionary.
    Value dictionary() const;

private:
    friend class XMLParserSession;
    void clear() { count_ = 0; }
    // The next entry, with the capacity of its strings kept from earlier elements.
    Entry& append();

    std::vector<Entry> entries_;
    std::size_t count_ = 0;
};

}  // namespace platform
