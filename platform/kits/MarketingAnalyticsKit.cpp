#include "platform/kits/MarketingAnalyticsKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kKit = "MarketingAnalytics";

struct Slot {
    std::mutex mutex;
    std::shared_ptr<MarketingAnalyticsKit> kit;
};

Slot& slot() {
    static Slot* s = [] {
        auto* created = new Slot;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->kit.reset();
        });
        return created;
    }();
    return *s;
}

// The data as it was when sent: later changes by the caller do not reach the record.
Value snapshot(const Value& v) { return v.deepCopy(); }

}  // namespace

std::shared_ptr<MarketingAnalyticsKit> MarketingAnalyticsKit::shared() {
    std::lock_guard lock(slot().mutex);
    if (!slot().kit) slot().kit = std::make_shared<MarketingAnalyticsKit>();
    return slot().kit;
}

void MarketingAnalyticsKit::setShared(std::shared_ptr<MarketingAnalyticsKit> kit) {
    std::lock_guard lock(slot().mutex);
    slot().kit = std::move(kit);
}

void MarketingAnalyticsKit::configureWithFilePath(const std::string& path) {
    KitRecorder::shared()->record(kKit, "configureWithFilePath", {Value(path)});
}

void MarketingAnalyticsKit::collectLifecycleData(const Value& additionalData) {
    KitRecorder::shared()->record(kKit, "collectLifecycleData", {snapshot(additionalData)});
}

void MarketingAnalyticsKit::trackState(const std::string& state, const Value& contextData) {
    KitRecorder::shared()->record(kKit, "trackState", {Value(state), snapshot(contextData)});
}

void MarketingAnalyticsKit::trackAction(const std::string& action, const Value& contextData) {
    KitRecorder::shared()->record(kKit, "trackAction", {Value(action), snapshot(contextData)});
}

void MarketingAnalyticsKit::syncSettings(const Value& settings) {
    KitRecorder::shared()->record(kKit, "syncSettings", {snapshot(settings)});
}

void MarketingAnalyticsKit::setDebugLogging(bool on) {
    KitRecorder::shared()->record(kKit, "setDebugLogging", {Value(on)});
}

}  // namespace platform
