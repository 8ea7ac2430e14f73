#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The one table of everything that differs between the six shows and their
// sections: colours, branding images, feed path, format, ad unit and social
// handle. Each call builds a new dictionary that the caller owns; a key the
// table does not know gives an empty one.
class ZTRShowParameters {
public:
    static constexpr const char* kAdNetworkCode = "7319";
    static constexpr const char* kAdSiteSegment = "appaw-ztrnews";

    // The phone face: sub-menu, format, header and listing keys.
    static platform::Value getShowParameter_iPhone(const platform::Value& key);
    // The pad face: branding, bar and line colours.
    static platform::Value getShowParameter_iPad(const platform::Value& key);
    // The lookup key of a menu key: the Side Stage entry is spelt differently in the table.
    static std::string lookupKey(const std::string& menuKey);
};
