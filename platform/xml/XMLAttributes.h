#pragma once

#include <cstddef>
#include <cstdint>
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
// (`dictionary()` gives the platform's attribute dictionary; a copy of this
// object holds its own strings).
//
// Without namespace processing the strings are made only when asked for: most
// delegates read a few values by name and never the rest.
class XMLAttributes {
public:
    using Entry = std::pair<std::string, std::string>;

    XMLAttributes() = default;
    XMLAttributes(const XMLAttributes& other);
    XMLAttributes& operator=(const XMLAttributes& other);

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Entry& operator[](std::size_t index) const { return entry(index); }
    const Entry* begin() const {
        fillAll();
        return entries_.data();
    }
    const Entry* end() const { return entries_.data() + count_; }

    // The value of the first attribute with that name; nullptr when absent.
    const std::string* find(std::string_view name) const;
    bool contains(std::string_view name) const;
    // The value, or an empty string when absent.
    const std::string& get(std::string_view name) const;
    // An insertion-ordered dictionary of strings: what the platform hands its
    // delegates as the attribute dictionary.
    Value dictionary() const;

private:
    friend class XMLParserSession;
    void clear() { count_ = 0; }
    // The next entry, its strings filled by the caller, with their capacity
    // kept from earlier elements.
    Entry& append();
    // The next entry as expat's name and value, which stay valid for the event.
    void appendRaw(const char* name, const char* value) {
        if (count_ == entries_.size()) grow();
        raw_[count_++] = Raw{std::string_view(name), value, kNothing};
    }

    // What of an entry is made from its raw strings.
    enum Filled : std::uint8_t { kNothing = 0, kValue = 1, kAll = 3 };
    struct Raw {
        std::string_view name;
        const char* value = nullptr;
        Filled filled = kAll;
    };
    void grow();
    const Entry& entry(std::size_t index) const;
    void fillAll() const;
    const std::string& value(std::size_t index) const;

    mutable std::vector<Entry> entries_;
    mutable std::vector<Raw> raw_;
    std::size_t count_ = 0;
};

}  // namespace platform
