#include "platform/kits/SessionAnalyticsKit.h"

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

SharedInstance<SessionAnalyticsKit>& sessionAnalyticsSlot() {
    static SharedInstance<SessionAnalyticsKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<SessionAnalyticsKit> SessionAnalyticsKit::shared() { return sessionAnalyticsSlot().get(); }

void SessionAnalyticsKit::setShared(std::shared_ptr<SessionAnalyticsKit> kit) { sessionAnalyticsSlot().set(std::move(kit)); }

void SessionAnalyticsKit::startSession(const std::string& apiKey, const SessionAnalyticsOptions& options) {
    started_ = true;
    apiKey_ = apiKey;
    options_ = options;
    KitRecorder::shared()->record("SessionAnalytics", "startSession",
                                  {Value(kKitRedactedSecret), Value(options.crashReportingEnabled), Value(options.logLevel)});
}

}  // namespace platform
