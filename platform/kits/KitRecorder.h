#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// One call a kit stand-in received.
struct KitCall {
    std::string kit;
    std::string operation;
    Array arguments;
    double time = 0;  // the process clock when it was made
};

// What every outside-kit stand-in uses to record its calls: tests read them
// here, and with verbose logging on the program logs each one as
// "KIT <kit> <operation>(<arguments>)". Safe to use from any thread.
class KitRecorder {
public:
    static std::shared_ptr<KitRecorder> shared();

    void record(const std::string& kit, const std::string& operation, Array arguments = {});
    std::vector<KitCall> calls() const;
    std::vector<KitCall> calls(const std::string& kit) const;
    std::vector<KitCall> calls(const std::string& kit, const std::string& operation) const;
    std::size_t count(const std::string& kit, const std::string& operation) const;
    void clear();

    // The line a call is logged as.
    static std::string describe(const KitCall& call);

private:
    mutable std::mutex mutex_;
    std::vector<KitCall> calls_;
};

}  // namespace platform
