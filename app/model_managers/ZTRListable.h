#pragma once

#include "platform/foundation/Value.h"

// A manager that keeps display lists by list name ("main", "info", ...).
class ZTRListable {
public:
    virtual ~ZTRListable() = default;
    virtual platform::Value serializedLists() const = 0;
    virtual void setSerializedLists(platform::Value lists) = 0;
};
