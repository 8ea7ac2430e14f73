#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// HTTP header fields in the order they were set or received; names compare
// without regard to case, as HTTP says.
class HTTPHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    HTTPHeaders() = default;
    HTTPHeaders(std::initializer_list<Field> fields);

    // The value of the first field of that name.
    std::optional<std::string> value(std::string_view name) const;
    // All values of that name joined by ", " (how the platform folds repeated fields).
    std::optional<std::string> combinedValue(std::string_view name) const;
    std::vector<std::string> values(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }
    // Replaces every field of that name by one (keeping the first one's place).
    void set(std::string_view name, std::string value);
    // Adds a field after the others, keeping existing ones of that name.
    void add(std::string name, std::string value);
    void remove(std::string_view name);
    // Continues the last field's value (a folded header line); nothing when empty.
    void appendToLastValue(std::string_view more) {
        if (!fields_.empty()) fields_.back().second += more;
    }
    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    std::size_t size() const { return fields_.size(); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }
    // A dictionary of name → combined value, names as first received.
    Value dictionary() const;

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Field> fields_;
};

}  // namespace platform
