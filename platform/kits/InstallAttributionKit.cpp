#include "platform/kits/InstallAttributionKit.h"

#include "platform/kits/KitRecorder.h"

namespace platform {

InstallAttributionTracker::InstallAttributionTracker(Value configuration) : configuration_(std::move(configuration)) {
    KitRecorder::shared()->record("InstallAttribution", "initWithConfiguration", {configuration_.deepCopy()});
}

void InstallAttributionTracker::trackEvent(const std::string& name, const Value& value) {
    KitRecorder::shared()->record("InstallAttribution", "trackEvent", {Value(name), value.deepCopy()});
}

Value InstallAttributionTracker::attributionData() const {
    std::lock_guard lock(installAttributionMutex_);
    return attributionData_;
}

void InstallAttributionTracker::setAttributionData(Value data) {
    std::lock_guard lock(installAttributionMutex_);
    attributionData_ = std::move(data);
}

}  // namespace platform
