#include "platform/kits/MotionKit.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {

namespace {
constexpr const char* kMotionKitName = "Motion";
}

std::shared_ptr<MotionScript> MotionScript::shared() {
    static SharedInstance<MotionScript> instance;
    return instance.get();
}

void MotionScript::queueReadings(const std::vector<Attitude>& readings) {
    std::lock_guard lock(mutex_);
    readings_.insert(readings_.end(), readings.begin(), readings.end());
}

std::optional<Attitude> MotionScript::next() {
    std::lock_guard lock(mutex_);
    if (readings_.empty()) return std::nullopt;
    Attitude reading = readings_.front();
    readings_.pop_front();
    return reading;
}

std::size_t MotionScript::pending() const {
    std::lock_guard lock(mutex_);
    return readings_.size();
}

MotionManager::~MotionManager() {
    if (timer_) timer_->invalidate();
}

void MotionManager::startDeviceMotionUpdatesUsingReferenceFrame(AttitudeReferenceFrame frame) {
    KitRecorder::shared()->record(kMotionKitName, "startDeviceMotionUpdatesUsingReferenceFrame",
                                  {Value(static_cast<long long>(frame)), Value(interval_)});
    frame_ = frame;
    active_ = true;
    if (timer_) timer_->invalidate();
    std::weak_ptr<MotionManager> weakSelf = std::static_pointer_cast<MotionManager>(shared_from_this());
    // A manager that is gone takes no more samples.
    timer_ = Timer::scheduled(interval_ > 0 ? interval_ : 0.01, true, [weakSelf](Timer& timer) {
        if (auto self = weakSelf.lock())
            self->tick();
        else
            timer.invalidate();
    });
}

void MotionManager::stopDeviceMotionUpdates() {
    KitRecorder::shared()->record(kMotionKitName, "stopDeviceMotionUpdates");
    active_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void MotionManager::tick() {
    if (auto reading = MotionScript::shared()->next()) motion_ = std::make_shared<DeviceMotion>(*reading);
}

}  // namespace platform
