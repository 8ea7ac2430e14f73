#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/foundation/Object.h"

namespace platform {

// Delayed messages to an object (the platform's performSelector:withObject:afterDelay:
// and cancelPreviousPerformRequestsWithTarget:). A pending message keeps its
// target alive until it runs or is cancelled; it runs on the main run loop.
void performAfterDelay(const std::shared_ptr<Object>& target, double delay, std::function<void()> message);
// Cancels every message still pending for the target.
void cancelPreviousPerformRequestsWithTarget(const Object* target);
// Messages pending for the target.
std::size_t pendingPerformRequests(const Object* target);

}  // namespace platform
