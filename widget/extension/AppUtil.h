#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The widget's small helpers.
class AppUtil {
public:
    // "Just now", "3 seconds ago", "1m", "2 hours ago", "1 week ago", ... for
    // the distance between the two dates, whichever is earlier, in the
    // device's calendar and zone. `numeric` gives "1 hour ago" where the
    // spoken form is "An hour ago".
    static std::string timeAgo(platform::Date from, platform::Date now, bool numeric);
};
