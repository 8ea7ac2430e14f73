#pragma once

#include <cstddef>
#include <limits>

namespace platform {

// The platform's "not found" index.
inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(std::numeric_limits<long long>::max());

// A range of UTF-16 code units (the platform's NSRange).
struct Range {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }
    bool operator==(const Range&) const = default;
};

inline Range makeRange(std::size_t location, std::size_t length) { return {location, length}; }

}  // namespace platform
