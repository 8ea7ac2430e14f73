#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform::files {

// Error domain of file operations; codes are errno values.
inline constexpr const char* kFileErrorDomain = "NSPOSIXErrorDomain";

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
bool createDirectories(const std::string& path, ErrorPtr* error = nullptr);
std::optional<std::string> read(const std::string& path, ErrorPtr* error = nullptr);
// Writes through a temporary file in the same folder, fsync, rename, and an
// fsync of the folder, so a reader sees the old or the new content, never a mix.
bool writeAtomically(const std::string& path, std::string_view bytes, ErrorPtr* error = nullptr,
                     mode_t permissions = 0644);
bool remove(const std::string& path, ErrorPtr* error = nullptr);
std::vector<std::string> contentsOfDirectory(const std::string& path);
std::optional<mode_t> permissions(const std::string& path);

std::string join(std::string_view directory, std::string_view name);
std::string lastPathComponent(std::string_view path);
std::string deletingLastPathComponent(std::string_view path);
// A name from outside that may become one path component: not empty, not "."
// or "..", without "/" or NUL.
bool isPlainPathComponent(std::string_view name);

}  // namespace platform::files
