#include "platform/media/PlayerTimeObservers.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"

namespace platform {
namespace {

constexpr double kEpsilon = 1e-9;

void deliver(const std::shared_ptr<DispatchQueue>& queue, std::function<void()> task) {
    if (!queue || queue == DispatchQueue::main()) {
        task();
    } else {
        queue->async(std::move(task));
    }
}

}  // namespace

std::shared_ptr<AVTimeObserverToken> PlayerTimeObservers::addPeriodic(double interval,
                                                                      std::shared_ptr<DispatchQueue> queue,
                                                                      PeriodicBlock block,
                                                                      std::optional<double> phaseStart) {
    auto token = std::make_shared<AVTimeObserverToken>(owner_, true);
    Periodic p{token, interval, std::move(queue), std::move(block), std::nullopt};
    if (phaseStart) p.nextFire = *phaseStart + interval;
    periodic_.push_back(std::move(p));
    return token;
}

std::shared_ptr<AVTimeObserverToken> PlayerTimeObservers::addBoundary(std::vector<double> times,
                                                                      std::shared_ptr<DispatchQueue> queue,
                                                                      BoundaryBlock block) {
    auto token = std::make_shared<AVTimeObserverToken>(owner_, false);
    std::sort(times.begin(), times.end());
    boundary_.push_back(Boundary{token, std::move(times), std::move(queue), std::move(block)});
    return token;
}

bool PlayerTimeObservers::remove(const ObjectPtr& token) {
    auto p = std::find_if(periodic_.begin(), periodic_.end(), [&](const Periodic& o) { return o.token == token; });
    if (p != periodic_.end()) {
        periodic_.erase(p);
        return true;
    }
    auto b = std::find_if(boundary_.begin(), boundary_.end(), [&](const Boundary& o) { return o.token == token; });
    if (b != boundary_.end()) {
        boundary_.erase(b);
        return true;
    }
    return false;
}

void PlayerTimeObservers::removeAll() {
    periodic_.clear();
    boundary_.clear();
}

void PlayerTimeObservers::startPhases(double now) {
    for (auto& p : periodic_) p.nextFire = now + p.interval;
}

void PlayerTimeObservers::stopPhases() {
    for (auto& p : periodic_) p.nextFire.reset();
}

std::optional<double> PlayerTimeObservers::nextPeriodicDeadline() const {
    std::optional<double> next;
    for (const auto& p : periodic_) {
        if (p.nextFire && (!next || *p.nextFire < *next)) next = p.nextFire;
    }
    return next;
}

bool PlayerTimeObservers::fireDuePeriodic(double now, const CMTime& time) {
    // Blocks may add or remove observers: take the due ones first, then call
    // each that is still registered.
    std::vector<std::shared_ptr<AVTimeObserverToken>> due;
    for (auto& p : periodic_) {
        if (!p.nextFire || *p.nextFire > now + kEpsilon) continue;
        due.push_back(p.token);
        p.nextFire = *p.nextFire + p.interval;
        // A clock that jumped far ahead does not replay the ticks it skipped.
        if (*p.nextFire <= now) p.nextFire = now + p.interval;
    }
    for (const auto& token : due) {
        auto it = std::find_if(periodic_.begin(), periodic_.end(), [&](const Periodic& o) { return o.token == token; });
        if (it == periodic_.end()) continue;
        auto block = it->block;
        deliver(it->queue, [block, time] { block(time); });
    }
    return !due.empty();
}

std::optional<double> PlayerTimeObservers::nextBoundaryAfter(double position) const {
    std::optional<double> next;
    for (const auto& b : boundary_) {
        auto it = std::upper_bound(b.times.begin(), b.times.end(), position + kEpsilon);
        if (it != b.times.end() && (!next || *it < *next)) next = *it;
    }
    return next;
}

std::optional<double> PlayerTimeObservers::fireEarliestCrossed(double from,
                                                               const std::function<bool(double)>& reached) {
    std::optional<double> earliest;
    for (const auto& b : boundary_) {
        for (double t : b.times) {
            if (t > from + kEpsilon && (!earliest || t < *earliest)) earliest = t;
        }
    }
    if (earliest && !reached(*earliest)) earliest.reset();
    if (!earliest) return std::nullopt;
    std::vector<std::shared_ptr<AVTimeObserverToken>> due;
    for (const auto& b : boundary_) {
        if (std::any_of(b.times.begin(), b.times.end(), [&](double t) { return std::fabs(t - *earliest) <= kEpsilon; }))
            due.push_back(b.token);
    }
    for (const auto& token : due) {
        auto it = std::find_if(boundary_.begin(), boundary_.end(), [&](const Boundary& o) { return o.token == token; });
        if (it == boundary_.end()) continue;
        deliver(it->queue, it->block);
    }
    return earliest;
}

}  // namespace platform
