#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform::plist {

// Error domain and code of an unreadable property list (the platform's).
inline constexpr const char* kPropertyListErrorDomain = "NSCocoaErrorDomain";
inline constexpr long long kPropertyListReadCorruptError = 3840;
inline constexpr long long kPropertyListWriteInvalidError = 3851;

enum class Format { XML, Binary };

// Reads an XML or binary property list. Rejects, with an error, XML with a
// DOCTYPE that declares entities, binary lists whose offsets, counts or
// object references are out of range or cyclic or that would grow past a
// budget (in bytes, a few hundred times the list's size) once decoded, and
// documents that do not fit in memory. A binary object referred to from
// several places is decoded once: its containers are shared. Returns none on error.
Value read(std::string_view bytes, ErrorPtr* error = nullptr);
Value readFile(const std::string& path, ErrorPtr* error = nullptr);

// Writes a Value made of dictionaries, arrays, strings, numbers, Booleans,
// data and dates. Other kinds (none, null, URLs, objects) are an error, and
// so are text with NUL or that is not UTF-8 (and, in XML, control characters
// other than tab and line feed) and dates outside 1933-2069 (the writer holds
// 32-bit seconds since 2001). Binary lists keep dates to the microsecond,
// XML ones to the second.
std::optional<std::string> write(const Value& value, Format format, ErrorPtr* error = nullptr);
// True when write() would accept the value; else says why in *problem.
bool isWritable(const Value& value, Format format, std::string* problem = nullptr);
bool writeFileAtomically(const std::string& path, const Value& value, Format format, ErrorPtr* error = nullptr);

}  // namespace platform::plist
