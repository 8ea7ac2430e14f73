#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// The marketing-analytics kit as the app uses it: configured from a file of
// the bundle, lifecycle collection, page views ("states") and actions with
// context data, and the watch's settings sync. The default records every
// call in the KitRecorder under "MarketingAnalytics" (the context data as a
// copy taken at the call) and sends nothing.
class MarketingAnalyticsKit {
public:
    virtual ~MarketingAnalyticsKit() = default;
    static std::shared_ptr<MarketingAnalyticsKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<MarketingAnalyticsKit> kit);

    virtual void configureWithFilePath(const std::string& path);
    virtual void collectLifecycleData(const Value& additionalData = {});
    virtual void trackState(const std::string& state, const Value& contextData);
    virtual void trackAction(const std::string& action, const Value& contextData);
    virtual void syncSettings(const Value& settings);
    virtual void setDebugLogging(bool on);
};

}  // namespace platform
