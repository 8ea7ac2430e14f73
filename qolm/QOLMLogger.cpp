#include "QOLMLogger.h"

#include <atomic>

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

// Set once by the app and read from any thread afterwards; atomic so that a
// late change is never a data race.
std::atomic<bool> gDebugLoggingEnabled{false};

// Tests start with the switch off, like a freshly loaded framework.
[[maybe_unused]] const bool gResetRegistered = [] {
    platform::registerSingletonReset([] { gDebugLoggingEnabled.store(false, std::memory_order_relaxed); });
    return true;
}();

}  // namespace

bool QOLMLogger::debugLoggingEnabled() { return gDebugLoggingEnabled.load(std::memory_order_relaxed); }

void QOLMLogger::setDebugLoggingEnabled(bool enabled) {
    gDebugLoggingEnabled.store(enabled, std::memory_order_relaxed);
}

void qolmLog(const std::string& message) {
    if (!QOLMLogger::debugLoggingEnabled()) return;
    platform::writeLogLine("QOLM - " + message);
}
