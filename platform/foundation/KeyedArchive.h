#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform::archive {

inline constexpr const char* kArchiveErrorDomain = "NSCocoaErrorDomain";
inline constexpr long long kArchiveReadCorruptError = 4864;
inline constexpr long long kArchiveWriteInvalidError = 4866;
// The layout version this build writes; readers accept this and older ones.
inline constexpr int kArchiveVersion = 1;

// A Value tree (every kind but objects; none only as the root) as a binary
// property list of our own versioned layout, and back. Unarchiving rejects a
// damaged list, another layout or a newer version, with an error, and so
// takes only the forms archive() writes: what it reads can be archived again.
std::optional<std::string> archive(const Value& root, ErrorPtr* error = nullptr);
Value unarchive(std::string_view bytes, ErrorPtr* error = nullptr);

}  // namespace platform::archive
