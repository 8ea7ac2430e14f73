#pragma once

#include "platform/foundation/Value.h"

// Bookmarked items keep their display dictionaries exactly as the screens
// passed them, styled texts included; the keyed archive stores only plain
// values, so the objects a display dictionary holds (styled texts with their
// fonts, colours, paragraph styles and icon attachments, colours, fonts and
// named images) travel as tagged dictionaries and come back as objects.
class ZTRBookmarkCoding {
public:
    // The tag key of an encoded object (no feed key starts with "$").
    static constexpr const char* kClassKey = "$ZTRBookmarkClass";

    // The value with every object it holds encoded; objects of other kinds are left out.
    static platform::Value encode(const platform::Value& value);
    // The value with every tagged dictionary made an object again.
    static platform::Value decode(const platform::Value& value);
};
