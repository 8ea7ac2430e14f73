#include "platform/foundation/PerformRequests.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

struct PendingPerform {
    RunLoop::TimerToken token = 0;
    std::uint64_t id = 0;
};

std::mutex& performMutex() {
    static std::mutex m;
    return m;
}

std::map<const Object*, std::vector<PendingPerform>>& performTable() {
    static std::map<const Object*, std::vector<PendingPerform>> table;
    static const bool registered = [] {
        registerSingletonReset([] {
            std::lock_guard lock(performMutex());
            performTable().clear();
        });
        return true;
    }();
    (void)registered;
    return table;
}

// Forgets one message; false when it was cancelled meanwhile.
bool takePerform(const Object* target, std::uint64_t id) {
    std::lock_guard lock(performMutex());
    auto& table = performTable();
    auto it = table.find(target);
    if (it == table.end()) return false;
    auto& list = it->second;
    for (auto p = list.begin(); p != list.end(); ++p) {
        if (p->id != id) continue;
        list.erase(p);
        if (list.empty()) table.erase(it);
        return true;
    }
    return false;
}

}  // namespace

void performAfterDelay(const std::shared_ptr<Object>& target, double delay, std::function<void()> message) {
    static std::uint64_t nextId = 0;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(performMutex());
        id = ++nextId;
    }
    const Object* key = target.get();
    auto token = RunLoop::main().scheduleAfter(delay < 0 ? 0 : delay, [target, key, id, message = std::move(message)] {
        if (takePerform(key, id) && message) message();
    });
    std::lock_guard lock(performMutex());
    performTable()[key].push_back({token, id});
}

void cancelPreviousPerformRequestsWithTarget(const Object* target) {
    std::vector<PendingPerform> cancelled;
    {
        std::lock_guard lock(performMutex());
        auto it = performTable().find(target);
        if (it == performTable().end()) return;
        cancelled = std::move(it->second);
        performTable().erase(it);
    }
    for (const auto& p : cancelled) RunLoop::main().cancel(p.token);
}

std::size_t pendingPerformRequests(const Object* target) {
    std::lock_guard lock(performMutex());
    auto it = performTable().find(target);
    return it == performTable().end() ? 0 : it->second.size();
}

}  // namespace platform
