#include "platform/kits/KitScript.h"

#include "platform/foundation/Singleton.h"

namespace platform {

KitAnswer KitAnswer::success(Value value, double delay) {
    KitAnswer answer;
    answer.value = std::move(value);
    answer.delay = delay;
    return answer;
}

KitAnswer KitAnswer::failure(ErrorPtr error, double delay) {
    KitAnswer answer;
    answer.outcome = Outcome::Failure;
    answer.error = error ? std::move(error) : makeError(kKitStandInErrorDomain, -1, "The operation failed.");
    answer.delay = delay;
    return answer;
}

KitAnswer KitAnswer::noFill(double delay) {
    KitAnswer answer;
    answer.outcome = Outcome::NoFill;
    answer.delay = delay;
    return answer;
}

KitAnswer KitAnswer::after(double seconds) const {
    KitAnswer answer = *this;
    answer.delay = seconds;
    return answer;
}

std::shared_ptr<KitScript> KitScript::shared() {
    static SharedInstance<KitScript> instance;
    return instance.get();
}

void KitScript::script(const std::string& kit, const std::string& operation, KitAnswer answer) {
    std::lock_guard lock(mutex_);
    queued_[{kit, operation}].push_back(std::move(answer));
}

void KitScript::setStanding(const std::string& kit, const std::string& operation, KitAnswer answer) {
    std::lock_guard lock(mutex_);
    standing_[{kit, operation}] = std::move(answer);
}

KitAnswer KitScript::next(const std::string& kit, const std::string& operation, KitAnswer fallback) {
    std::lock_guard lock(mutex_);
    const std::pair<std::string, std::string> key{kit, operation};
    if (auto queued = queued_.find(key); queued != queued_.end() && !queued->second.empty()) {
        KitAnswer answer = std::move(queued->second.front());
        queued->second.pop_front();
        return answer;
    }
    if (auto standing = standing_.find(key); standing != standing_.end()) return standing->second;
    return fallback;
}

void KitScript::clear() {
    std::lock_guard lock(mutex_);
    queued_.clear();
    standing_.clear();
}

void KitScript::deliver(const std::shared_ptr<DispatchQueue>& queue, double delay, std::function<void()> task) {
    if (delay > 0)
        queue->after(delay, std::move(task));
    else
        queue->async(std::move(task));
}

}  // namespace platform
