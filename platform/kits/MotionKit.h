#pragma once

// The device-motion kit: a motion manager that, while its updates run,
// takes a new device-motion sample every update interval on the main run
// loop. A program on Linux has no sensors, so the samples are the readings
// a test scripts (MotionScript), one per tick, in order; when they run out
// the last sample stays current, and without any there is no sample.
// Starts and stops are recorded in the KitRecorder under "Motion".

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class Timer;

// Radians.
struct Attitude {
    double roll = 0;
    double pitch = 0;
    double yaw = 0;
    bool operator==(const Attitude&) const = default;
};

class DeviceMotion : public Object {
public:
    explicit DeviceMotion(Attitude attitude) : attitude_(attitude) {}
    const Attitude& attitude() const { return attitude_; }
    std::string className() const override { return "DeviceMotion"; }

private:
    Attitude attitude_;
};

enum AttitudeReferenceFrame : unsigned {
    AttitudeReferenceFrameXArbitraryZVertical = 1u << 0,
    AttitudeReferenceFrameXArbitraryCorrectedZVertical = 1u << 1,
    AttitudeReferenceFrameXMagneticNorthZVertical = 1u << 2,
    AttitudeReferenceFrameXTrueNorthZVertical = 1u << 3,
};

// The readings the next device-motion ticks deliver, process-wide; reset with the singletons.
class MotionScript {
public:
    static std::shared_ptr<MotionScript> shared();
    void queueReadings(const std::vector<Attitude>& readings);
    std::optional<Attitude> next();
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<Attitude> readings_;
};

// Used on the main thread.
class MotionManager : public Object {
public:
    ~MotionManager() override;

    double deviceMotionUpdateInterval() const { return interval_; }
    void setDeviceMotionUpdateInterval(double seconds) { interval_ = seconds; }
    void startDeviceMotionUpdatesUsingReferenceFrame(AttitudeReferenceFrame frame);
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const { return active_; }
    AttitudeReferenceFrame attitudeReferenceFrame() const { return frame_; }
    // The latest sample, nullptr before the first.
    std::shared_ptr<DeviceMotion> deviceMotion() const { return motion_; }

    std::string className() const override { return "MotionManager"; }

private:
    void tick();

    double interval_ = 0.01;
    bool active_ = false;
    AttitudeReferenceFrame frame_ = AttitudeReferenceFrameXArbitraryZVertical;
    std::shared_ptr<DeviceMotion> motion_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace platform
