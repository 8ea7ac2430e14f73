#pragma once

#include "platform/foundation/Value.h"

// A manager that keeps the analytics context of what it loaded. Each class
// also has a static collectTrackingContext(response) that builds it.
class ZTRTrackable {
public:
    virtual ~ZTRTrackable() = default;
    virtual platform::Value trackingContext() const = 0;
    virtual void setTrackingContext(platform::Value context) = 0;
};
