#pragma once

#include <string>

namespace platform {

// The platform's comparison results.
enum class NSComparisonResult { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

// Compares two texts as the device's locale orders them, ignoring case
// (the platform's localizedCaseInsensitiveCompare:).
NSComparisonResult localizedCaseInsensitiveCompare(const std::string& a, const std::string& b);

}  // namespace platform
