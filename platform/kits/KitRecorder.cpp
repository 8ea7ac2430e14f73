#include "platform/kits/KitRecorder.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace platform {

std::shared_ptr<KitRecorder> KitRecorder::shared() {
    static SharedInstance<KitRecorder> instance;
    return instance.get();
}

void KitRecorder::record(const std::string& kit, const std::string& operation, Array arguments) {
    KitCall call{kit, operation, std::move(arguments), clock().now()};
    if (verboseLogging()) writeLogLine(describe(call));
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<KitCall> KitRecorder::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<KitCall> KitRecorder::calls(const std::string& kit) const {
    std::lock_guard lock(mutex_);
    std::vector<KitCall> out;
    for (const auto& c : calls_)
        if (c.kit == kit) out.push_back(c);
    return out;
}

std::vector<KitCall> KitRecorder::calls(const std::string& kit, const std::string& operation) const {
    std::lock_guard lock(mutex_);
    std::vector<KitCall> out;
    for (const auto& c : calls_)
        if (c.kit == kit && c.operation == operation) out.push_back(c);
    return out;
}

std::size_t KitRecorder::count(const std::string& kit, const std::string& operation) const {
    return calls(kit, operation).size();
}

void KitRecorder::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::string KitRecorder::describe(const KitCall& call) {
    std::string args;
    for (const auto& a : call.arguments) args += (args.empty() ? "" : ", ") + a.description();
    return "KIT " + call.kit + " " + call.operation + "(" + args + ")";
}

}  // namespace platform
