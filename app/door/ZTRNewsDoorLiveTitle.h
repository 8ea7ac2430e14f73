#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// What the news doors' live promo bars show of the live list: the first
// item of type "live" gives its headline under the door's key; an off-air
// headline ("WE'LL BE RIGHT BACK…" in any case) gives the door's
// continuing-coverage text. None for a failed load, no live item or an empty
// headline: the bar keeps its title.
struct ZTRNewsDoorLiveTitle {
    static constexpr const char* kOffAirPrefix = "WE'LL BE RIGHT BACK";

    static std::optional<std::string> headline(const platform::Value& list, const platform::ErrorPtr& error,
                                               const char* key, const std::string& continuingCoverage);
};
