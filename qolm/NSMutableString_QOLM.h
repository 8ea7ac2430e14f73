#pragma once

#include <string>

#include "platform/foundation/Value.h"

// Operations on a string being built; the receiver comes first.
struct NSMutableString_QOLM {
    // Appends one "key=value" query parameter: unchanged when the receiver is
    // blank or already ends with "&", else after an "&". None and null add
    // nothing; an empty parameter on a non-blank receiver adds a lone "&".
    static void QOLM_appendParameter(std::string& self, const platform::Value& parameter);
};
