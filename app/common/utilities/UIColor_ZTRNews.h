#pragma once

#include <string_view>

#include "platform/ui/UIColor.h"

// The app's colour category.
struct UIColor_ZTRNews {
    // colorWithHexCodedString: "RRGGBB" (an optional "0x" allowed) as an
    // opaque colour; a leading "#" or text that is not hexadecimal gives black.
    static platform::UIColorPtr colorWithHexCodedString(std::string_view hex);
};
