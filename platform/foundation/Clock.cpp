#include "platform/foundation/Clock.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {

std::optional<double> parseUTCTimestamp(const std::string& text) {
    std::tm parts{};
    std::istringstream in(text);
    in >> std::get_time(&parts, "%Y-%m-%dT%H:%M:%SZ");
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    // get_time takes a day 31 in any month; only a date that round-trips is one.
    std::tm check = parts;
    time_t seconds = timegm(&check);
    if (check.tm_mday != parts.tm_mday || check.tm_mon != parts.tm_mon) return std::nullopt;
    return static_cast<double>(seconds);
}
namespace {

// Never destroyed: detached worker threads may still be waiting on the clock
// while the process runs its static destructors at exit.
std::mutex& clockMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::shared_ptr<Clock>& clockSlot() {
    static auto* c = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *c;
}
std::vector<std::shared_ptr<Clock>>& retiredClocks() {
    static auto* retired = new std::vector<std::shared_ptr<Clock>>;
    return *retired;
}

}  // namespace

double SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() + offset_;
}

bool SystemClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadline,
                            const std::function<bool()>& pred) {
    using namespace std::chrono;
    while (!pred()) {
        double remaining = deadline - now();
        if (remaining <= 0) return pred();
        // Bounded so that a deadline far away never overflows the wait.
        cv.wait_for(lock, duration<double>(std::min(remaining, 3600.0)));
    }
    return true;
}

bool VirtualClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, double deadline,
                             const std::function<bool()>& pred) {
    // The waiter cannot be woken by a move of virtual time through its own
    // condition variable, so it re-checks the time at a short real interval.
    while (!pred()) {
        if (now() >= deadline) return pred();
        cv.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

void VirtualClock::advance(double seconds) { RunLoop::main().advanceTo(now() + (seconds > 0 ? seconds : 0)); }

void VirtualClock::settle() { RunLoop::main().drain(); }

Clock& clock() {
    std::lock_guard lock(clockMutex());
    return *clockSlot();
}

std::shared_ptr<Clock> sharedClock() {
    std::lock_guard lock(clockMutex());
    return clockSlot();
}

void setClock(std::shared_ptr<Clock> c) {
    std::lock_guard lock(clockMutex());
    // Callers may still hold a reference from clock(); replaced clocks stay alive.
    retiredClocks().push_back(clockSlot());
    clockSlot() = c ? std::move(c) : std::make_shared<SystemClock>();
}

}  // namespace platform
