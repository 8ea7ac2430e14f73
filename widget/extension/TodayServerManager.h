#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Item.h"
#include "platform/foundation/Value.h"

// The rundown feed: "<scheme>://<rundownFeedHost>/1.3/rundown/?device=phone&platform=ios".
class TodayServerManager {
public:
    // The completion runs once, later, on a background queue (never the main
    // thread), with the feed's top-level object or with none.
    static void fetchRundown(std::function<void(const platform::Value& json)> completion);
    // Runs the completion once before returning: live items first in feed
    // order, then the others newest first, the last two entries never read;
    // none when the document is not the expected shape.
    static void parseItems(const platform::Value& json,
                           const std::function<void(std::optional<std::vector<Item>>)>& completion);
    // The request URL from the widget's settings; none without a host.
    static std::optional<std::string> rundownURL();
};
