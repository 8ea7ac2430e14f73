#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// The platform's stringWithFormat: over Values. "%@" prints a value's
// description ("(null)" for none); the C conversions (d i u x X o c e E f F
// g G s p %) take the value's integer, double or text reading, with flags,
// width, precision and length modifiers (ignored: the value decides its size).
// Arguments missing for a conversion print as none.
std::string formatValues(std::string_view format, std::initializer_list<Value> args);

template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
    return formatValues(fmt, {Value(args)...});
}

}  // namespace platform
