#pragma once

#include "platform/foundation/Value.h"

// The rows of the video doors, shared by the iPhone and iPad videos managers.
struct ZTRVideosRowBuilder {
    // One row from one feed item, in the device's variant. A malformed item raises.
    static platform::Value row(const platform::Value& item, bool pad);
    // The feed's response.data as items (none: no items; another kind raises).
    static platform::Value items(const platform::Value& response);
};
