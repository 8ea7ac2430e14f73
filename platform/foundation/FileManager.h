#pragma once

#include <cstddef>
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
// As writeAtomically, but only where no file of that name is: one that is
// there stays as it was, and the answer is false with EEXIST. Unlike a look
// before the write, a status that cannot be read, or a second writer at the
// same moment, never has a file written over.
bool writeNewFile(const std::string& path, std::string_view bytes, ErrorPtr* error = nullptr,
                  mode_t permissions = 0644);
// writeAtomically's temporaries are named ".<file name>.tmp<digits>" beside
// the file: a name that looks so is one of them, never a file of its own.
bool isAtomicWriteTemporary(std::string_view name);
// The longest file name writeAtomically always takes: its temporary needs
// 25 characters more, within the 255 of a name on Linux.
inline constexpr std::size_t kAtomicWriteNameMax = 230;
bool remove(const std::string& path, ErrorPtr* error = nullptr);
// The error of a call above says nothing is at the path (ENOENT): not a
// failure to read what may well be there.
bool isNotFound(const ErrorPtr& error);
// The names in the folder, sorted; none when it cannot be listed, with the
// error (ENOENT when it is not there).
std::optional<std::vector<std::string>> listDirectory(const std::string& path, ErrorPtr* error = nullptr);
// As listDirectory, but no names at all when it cannot be listed: only for
// callers to whom a folder that cannot be read changes nothing stored.
std::vector<std::string> contentsOfDirectory(const std::string& path);
std::optional<mode_t> permissions(const std::string& path);

std::string join(std::string_view directory, std::string_view name);
std::string lastPathComponent(std::string_view path);
std::string deletingLastPathComponent(std::string_view path);
// A name from outside that may become one path component: not empty, not "."
// or "..", without "/" or NUL.
bool isPlainPathComponent(std::string_view name);

}  // namespace platform::files
