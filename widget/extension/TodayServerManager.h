#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Item.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The rundown feed: "<scheme>://<rundownFeedHost>/1.3/rundown/?device=phone&platform=ios".
class TodayServerManager {
public:
    static constexpr const char* kErrorDomain = "TodayServerManager";
    using RundownCompletion = std::function<void(const platform::Value& json, const platform::ErrorPtr& error)>;

    // The completion runs once, later, on a background queue (never the main
    // thread), with the feed's top-level object, or with none and the reason:
    // the request's error, a status other than 200, or a body that is no JSON
    // object. The body may have HTTPBodyLimits::kFeed bytes.
    static void fetchRundown(RundownCompletion completion);
    // Runs the completion once before returning: live items first in feed
    // order, then the others newest first, the last two entries never read;
    // none when the document is not the expected shape.
    static void parseItems(const platform::Value& json,
                           const std::function<void(std::optional<std::vector<Item>>)>& completion);
    // The request URL from the widget's settings; none without a host.
    static std::optional<std::string> rundownURL();
};
