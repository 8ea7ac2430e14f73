#pragma once

#include "platform/foundation/Value.h"

// A manager that keeps the display dictionary of one loaded asset.
class ZTRAsset {
public:
    virtual ~ZTRAsset() = default;
    virtual platform::Value asset() const = 0;
    virtual void setAsset(platform::Value asset) = 0;
};
