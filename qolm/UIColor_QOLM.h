#pragma once

#include <string_view>

#include "platform/ui/UIColor.h"

// Colour readers of the framework.
struct UIColor_QOLM {
    // An opaque colour from hexadecimal text "RRGGBB" (an optional "0x" is
    // accepted); text that does not scan, one starting with "#" included,
    // gives black.
    static platform::UIColorPtr colorFromHex(std::string_view hex);
    // "r,g,b" on a 0-255 scale with an optional fourth part, the alpha on a
    // 0-1 scale (1 when absent); missing or unreadable parts count 0.
    static platform::UIColorPtr colorFromRGB(std::string_view rgb);
};
