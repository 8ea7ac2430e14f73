#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform::json {

// Error domain and code of a document that is not JSON (the platform's).
inline constexpr const char* kJSONErrorDomain = "NSCocoaErrorDomain";
inline constexpr long long kJSONReadCorruptError = 3840;
// Code of a value that cannot be written as JSON.
inline constexpr long long kJSONWriteInvalidError = 3851;

struct ReadOptions {
    // A top-level value that is neither an array nor an object is accepted.
    bool allowFragments = false;
};

// Parses UTF-8 JSON into a Value: objects become insertion-ordered
// dictionaries, arrays arrays, null Value::null(), integers that fit 64 bits
// integers, other numbers doubles. Returns none and sets *error on bad input.
Value parse(std::string_view bytes, ErrorPtr* error = nullptr, ReadOptions options = {});

// Writes a Value as JSON (objects keep their key order). Fails for kinds JSON
// cannot hold (none inside a container, data, dates, URLs, objects).
std::optional<std::string> serialize(const Value& value, bool pretty = false, ErrorPtr* error = nullptr);

}  // namespace platform::json
