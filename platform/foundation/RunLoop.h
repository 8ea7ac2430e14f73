#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/foundation/Object.h"

namespace platform {

// The main run loop: one queue of work on the main thread, plus work
// scheduled for a time on the process clock. Any thread may post; only the
// main thread runs the work.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerToken = std::uint64_t;

    static RunLoop& main();

    void post(Task task);
    TimerToken scheduleAt(double time, Task task);
    TimerToken scheduleAfter(double delay, Task task);
    void cancel(TimerToken token);

    // Runs on the main thread until stop() (the program's loop).
    void run();
    void stop();
    // Runs what is ready now (posted work and timers that are due) until
    // nothing is; returns how many tasks ran.
    std::size_t drain();
    // Virtual time: runs due work in time order while moving the clock to `time`.
    void advanceTo(double time);
    // Runs ready work, waiting for work from other threads, until done() holds
    // or `realSeconds` pass. The clock does not move.
    bool runUntil(const std::function<bool()>& done, double realSeconds = 30);

    bool isMainThread() const;
    // Makes the calling thread the main thread and drops all pending work (tests).
    void resetForCurrentThread();
    std::size_t pendingTimers() const;
    // When the earliest timer falls due, on the loop's clock.
    std::optional<double> nextTimerDue() const;

private:
    RunLoop();
    bool runOne(double now);
    std::optional<double> nextDeadline() const;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::map<std::pair<double, std::uint64_t>, Task> timers_;
    std::unordered_map<TimerToken, std::pair<double, std::uint64_t>> timerKeys_;
    std::uint64_t sequence_ = 0;
    std::thread::id thread_;
    bool stopped_ = false;
};

inline bool isMainThread() { return RunLoop::main().isMainThread(); }

// The platform's timer: fires its block on the main run loop once or
// repeatedly until invalidated. The run loop keeps a valid timer alive.
class Timer : public Object {
public:
    using Block = std::function<void(Timer&)>;
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    // Fires now, out of schedule; a repeating timer keeps its schedule.
    void fire();
    double timeInterval() const { return interval_; }
    double tolerance() const { return tolerance_; }
    void setTolerance(double t) { tolerance_ = t; }
    double fireDate() const { return fireDate_; }
    bool repeats() const { return repeats_; }
    std::string className() const override { return "NSTimer"; }

    Timer(double interval, bool repeats, Block block);

private:
    void arm(double when);
    void fired(double scheduledTime);

    double interval_;
    bool repeats_;
    Block block_;
    double tolerance_ = 0;
    double fireDate_ = 0;
    bool valid_ = true;
    RunLoop::TimerToken token_ = 0;
};

}  // namespace platform
