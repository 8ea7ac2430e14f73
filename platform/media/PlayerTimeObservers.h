#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/media/CMTime.h"

namespace platform {

class DispatchQueue;

// The token a player hands out for a time observer.
class AVTimeObserverToken : public Object {
public:
    AVTimeObserverToken(const void* owner, bool periodic) : owner_(owner), periodic_(periodic) {}
    const void* owner() const { return owner_; }
    std::string className() const override {
        return periodic_ ? "AVPeriodicTimebaseObserver" : "AVOccasionalTimebaseObserver";
    }

private:
    const void* owner_;
    bool periodic_;
};

// A player's periodic and boundary time observers. Periodic observers tick
// every interval of clock time while playback advances, their phase starting
// when it starts; boundary observers fire when advancing playback crosses
// one of their times. Blocks run on their queue: at once when it is the main
// queue (the engine runs there), else dispatched to it.
class PlayerTimeObservers {
public:
    using PeriodicBlock = std::function<void(const CMTime& time)>;
    using BoundaryBlock = std::function<void()>;

    explicit PlayerTimeObservers(const void* owner) : owner_(owner) {}

    std::shared_ptr<AVTimeObserverToken> addPeriodic(double interval, std::shared_ptr<DispatchQueue> queue,
                                                     PeriodicBlock block, std::optional<double> phaseStart);
    std::shared_ptr<AVTimeObserverToken> addBoundary(std::vector<double> times, std::shared_ptr<DispatchQueue> queue,
                                                     BoundaryBlock block);
    // false when the token is not one of these observers.
    bool remove(const ObjectPtr& token);
    void removeAll();

    // Playback started advancing at `now` / stopped.
    void startPhases(double now);
    void stopPhases();
    std::optional<double> nextPeriodicDeadline() const;
    // Runs each periodic observer due at `now` once, with `time`; false when none was due.
    bool fireDuePeriodic(double now, const CMTime& time);
    // The smallest boundary time after `position`.
    std::optional<double> nextBoundaryAfter(double position) const;
    // Fires the observers of the earliest boundary time after `from` that
    // playback has reached (`reached` says so of a time); the time fired, or nothing.
    std::optional<double> fireEarliestCrossed(double from, const std::function<bool(double)>& reached);

private:
    struct Periodic {
        std::shared_ptr<AVTimeObserverToken> token;
        double interval;
        std::shared_ptr<DispatchQueue> queue;
        PeriodicBlock block;
        std::optional<double> nextFire;
    };
    struct Boundary {
        std::shared_ptr<AVTimeObserverToken> token;
        std::vector<double> times;
        std::shared_ptr<DispatchQueue> queue;
        BoundaryBlock block;
    };
    const void* owner_;
    std::vector<Periodic> periodic_;
    std::vector<Boundary> boundary_;
};

}  // namespace platform
