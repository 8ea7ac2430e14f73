#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <cmath>

#include "platform/foundation/Clock.h"

namespace platform {

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    // Never destroyed: background threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

RunLoop::TimerToken RunLoop::scheduleAt(double time, Task task) {
    TimerToken token;
    {
        std::lock_guard lock(mutex_);
        token = ++sequence_;
        auto key = std::make_pair(time, token);
        timers_.emplace(key, std::move(task));
        timerKeys_.emplace(token, key);
    }
    cv_.notify_all();
    return token;
}

RunLoop::TimerToken RunLoop::scheduleAfter(double delay, Task task) {
    return scheduleAt(clock().now() + (delay > 0 ? delay : 0), std::move(task));
}

void RunLoop::cancel(TimerToken token) {
    std::lock_guard lock(mutex_);
    auto it = timerKeys_.find(token);
    if (it == timerKeys_.end()) return;
    timers_.erase(it->second);
    timerKeys_.erase(it);
}

std::optional<double> RunLoop::nextDeadline() const {
    if (timers_.empty()) return std::nullopt;
    return timers_.begin()->first.first;
}

std::optional<double> RunLoop::nextTimerDue() const {
    std::lock_guard lock(mutex_);
    return nextDeadline();
}

// Runs one posted task, or else the earliest timer due at `now`.
bool RunLoop::runOne(double now) {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (!tasks_.empty()) {
            task = std::move(tasks_.front());
            tasks_.pop_front();
        } else if (!timers_.empty() && timers_.begin()->first.first <= now) {
            auto it = timers_.begin();
            task = std::move(it->second);
            timerKeys_.erase(it->first.second);
            timers_.erase(it);
        } else {
            return false;
        }
    }
    task();
    return true;
}

std::size_t RunLoop::drain() {
    std::size_t ran = 0;
    while (runOne(clock().now())) ++ran;
    return ran;
}

void RunLoop::advanceTo(double time) {
    auto virtualClock = std::dynamic_pointer_cast<VirtualClock>(sharedClock());
    drain();
    while (true) {
        std::optional<double> next;
        {
            std::lock_guard lock(mutex_);
            next = nextDeadline();
        }
        if (!next || *next > time) break;
        if (virtualClock && *next > virtualClock->now()) virtualClock->setNow(*next);
        drain();
    }
    if (virtualClock && time > virtualClock->now()) virtualClock->setNow(time);
    drain();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realSeconds) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (true) {
        drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= limit) return done();
        std::unique_lock lock(mutex_);
        if (!tasks_.empty()) continue;
        // `done` may turn true on another thread without posting here, so look again soon.
        cv_.wait_for(lock, std::chrono::milliseconds(2));
    }
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }
    while (true) {
        drain();
        std::unique_lock lock(mutex_);
        if (stopped_) return;
        if (!tasks_.empty()) continue;
        auto next = nextDeadline();
        if (!next) {
            cv_.wait(lock);
            continue;
        }
        double wait = *next - clock().now();
        if (wait > 0) cv_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 3600.0)));
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    cv_.notify_all();
}

bool RunLoop::isMainThread() const {
    std::lock_guard lock(mutex_);
    return std::this_thread::get_id() == thread_;
}

void RunLoop::resetForCurrentThread() {
    // The dropped work is destroyed after the lock is let go: a task's captures
    // may touch the run loop as they go (a timer invalidating itself, say).
    decltype(tasks_) droppedTasks;
    decltype(timers_) droppedTimers;
    decltype(timerKeys_) droppedKeys;
    {
        std::lock_guard lock(mutex_);
        thread_ = std::this_thread::get_id();
        droppedTasks.swap(tasks_);
        droppedTimers.swap(timers_);
        droppedKeys.swap(timerKeys_);
        stopped_ = false;
    }
}

std::size_t RunLoop::pendingTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

// ---------------------------------------------------------------------------
// Timer

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval > 0 ? interval : 0.0001), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    timer->arm(clock().now() + timer->interval_);
    return timer;
}

void Timer::arm(double when) {
    fireDate_ = when;
    // The run loop's task keeps the timer alive while it is scheduled.
    auto self = std::static_pointer_cast<Timer>(shared_from_this());
    token_ = RunLoop::main().scheduleAt(when, [self, when] { self->fired(when); });
}

void Timer::fired(double scheduledTime) {
    if (!valid_) return;
    if (repeats_) {
        // The next fire keeps the schedule; fires missed by a late run loop are skipped.
        double next = scheduledTime + interval_;
        double now = clock().now();
        if (next <= now && !clock().isVirtual()) next += interval_ * std::ceil((now - next) / interval_ + 1e-9);
        arm(next);
    } else {
        valid_ = false;
    }
    auto keep = shared_from_this();
    block_(*this);
    if (!valid_) block_ = nullptr;
}

void Timer::fire() {
    if (!valid_) return;
    auto keep = shared_from_this();
    if (!repeats_) {
        invalidate();
        auto block = block_;
        if (block) block(*this);
        block_ = nullptr;
        return;
    }
    block_(*this);
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    RunLoop::main().cancel(token_);
}

}  // namespace platform
