#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {

// Error domain of the answers the stand-ins make up.
inline constexpr const char* kKitStandInErrorDomain = "KitStandInErrorDomain";
// What a recorded argument reads instead of a secret (keys, tokens, app secrets).
inline constexpr const char* kKitRedactedSecret = "<secret>";

// How a kit stand-in answers one asynchronous request: with success (and
// an optional value), a failure (an error), or no fill (no content, no
// error), after a delay on the process clock.
struct KitAnswer {
    enum class Outcome { Success, Failure, NoFill };

    Outcome outcome = Outcome::Success;
    double delay = 0;
    Value value;
    ErrorPtr error;

    static KitAnswer success(Value value = {}, double delay = 0);
    // Without an error, a made-up one of kKitStandInErrorDomain.
    static KitAnswer failure(ErrorPtr error = nullptr, double delay = 0);
    static KitAnswer noFill(double delay = 0);
    KitAnswer after(double seconds) const;

    bool succeeded() const { return outcome == Outcome::Success; }
    bool failed() const { return outcome == Outcome::Failure; }
};

// The answers tests script for the stand-ins, per kit and operation (the
// names under which the KitRecorder records them). Scripted answers are used
// once each, in order; then the operation's standing answer, if set, else
// the stand-in's own default. Safe to use from any thread; reset with the
// singletons.
class KitScript {
public:
    static std::shared_ptr<KitScript> shared();

    // Queues the next answer of the operation.
    void script(const std::string& kit, const std::string& operation, KitAnswer answer);
    // The answer of every call once the queue is used up.
    void setStanding(const std::string& kit, const std::string& operation, KitAnswer answer);
    // The answer of this call: queued, standing, else `fallback`.
    KitAnswer next(const std::string& kit, const std::string& operation, KitAnswer fallback = {});
    void clear();

    // Runs `task` on `queue` once the answer's delay has passed on the
    // process clock; never within the caller's stack, as a kit that answers
    // later never does.
    static void deliver(const std::shared_ptr<DispatchQueue>& queue, double delay, std::function<void()> task);

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::deque<KitAnswer>> queued_;
    std::map<std::pair<std::string, std::string>, KitAnswer> standing_;
};

}  // namespace platform
