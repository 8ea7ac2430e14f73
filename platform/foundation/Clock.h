#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// Where time comes from: the system clock in the program, a virtual clock in
// tests. Times are seconds since 1970 (the platform's dates).
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }
    // With `lock` held on the mutex guarding pred's state: waits on `cv` until
    // pred() holds or the clock reaches `deadline`. Returns pred().
    virtual bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadline,
                           const std::function<bool()>& pred) = 0;
};

// The system clock, optionally set forward or back by a fixed amount (a
// session that runs as of another day; time still passes at its real rate).
class SystemClock final : public Clock {
public:
    explicit SystemClock(double offset = 0) : offset_(offset) {}
    double now() const override;
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadline,
                   const std::function<bool()>& pred) override;

private:
    double offset_;
};

// Time that moves only when a test moves it. advance() runs the main run
// loop's work that falls due on the way, in time order; settle() runs what is
// ready now. Threads waiting on the clock see each move.
class VirtualClock final : public Clock {
public:
    // 2027-01-15 08:00:00 UTC, a fixed start so that dates in tests are stable.
    static constexpr double kDefaultStart = 1800000000.0;

    explicit VirtualClock(double start = kDefaultStart) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isVirtual() const override { return true; }
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadline,
                   const std::function<bool()>& pred) override;

    void advance(double seconds);
    void settle();
    // Moves the time without running anything (the run loop uses it while advancing).
    void setNow(double t) { now_.store(t); }

private:
    std::atomic<double> now_;
};

// "YYYY-MM-DDTHH:MM:SSZ" (a session's start, as the programs' --clock takes
// it) as seconds since 1970; nothing for any other text or a day that does
// not exist.
std::optional<double> parseUTCTimestamp(const std::string& text);

// The process's clock. Tests install a VirtualClock; the program keeps the system clock.
Clock& clock();
std::shared_ptr<Clock> sharedClock();
void setClock(std::shared_ptr<Clock> clock);

}  // namespace platform
