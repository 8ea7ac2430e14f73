#include "platform/kits/MarketingAnalyticsKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kMarketingAnalyticsKitName = "MarketingAnalytics";

SharedInstance<MarketingAnalyticsKit>& marketingAnalyticsSlot() {
    static SharedInstance<MarketingAnalyticsKit> slot;
    return slot;
}

// The data as it was when sent: later changes by the caller do not reach the record.
Value snapshot(const Value& v) { return v.deepCopy(); }

}  // namespace

std::shared_ptr<MarketingAnalyticsKit> MarketingAnalyticsKit::shared() { return marketingAnalyticsSlot().get(); }

void MarketingAnalyticsKit::setShared(std::shared_ptr<MarketingAnalyticsKit> kit) { marketingAnalyticsSlot().set(std::move(kit)); }

void MarketingAnalyticsKit::configureWithFilePath(const std::string& path) {
    KitRecorder::shared()->record(kMarketingAnalyticsKitName, "configureWithFilePath", {Value(path)});
}

void MarketingAnalyticsKit::collectLifecycleData(const Value& additionalData) {
    KitRecorder::shared()->record(kMarketingAnalyticsKitName, "collectLifecycleData", {snapshot(additionalData)});
}

void MarketingAnalyticsKit::trackState(const std::string& state, const Value& contextData) {
    KitRecorder::shared()->record(kMarketingAnalyticsKitName, "trackState", {Value(state), snapshot(contextData)});
}

void MarketingAnalyticsKit::trackAction(const std::string& action, const Value& contextData) {
    KitRecorder::shared()->record(kMarketingAnalyticsKitName, "trackAction", {Value(action), snapshot(contextData)});
}

void MarketingAnalyticsKit::syncSettings(const Value& settings) {
    KitRecorder::shared()->record(kMarketingAnalyticsKitName, "syncSettings", {snapshot(settings)});
}

void MarketingAnalyticsKit::setDebugLogging(bool on) {
    KitRecorder::shared()->record(kMarketingAnalyticsKitName, "setDebugLogging", {Value(on)});
}

}  // namespace platform
