#pragma once

#include "platform/foundation/Value.h"

// Lists a live-channel item can come from.
using ZTRNStreamType = long;
inline constexpr ZTRNStreamType kZTRNStreamTypeLive = 1;
inline constexpr ZTRNStreamType kZTRNStreamTypeLatest = 2;
inline constexpr ZTRNStreamType kZTRNStreamTypeTrending = 3;

// What the segment strip asks of the live screen that hosts it. Both methods
// are optional: the strip asks first whether the host answers them.
class ZTRNViewControllerDelegate {
public:
    virtual ~ZTRNViewControllerDelegate() = default;
    virtual bool respondsToPlayListDidSelectSegment() const { return false; }
    virtual void playListDidSelectSegment(const platform::Value& segment, ZTRNStreamType streamType) {}
    virtual bool respondsToRejoinLiveStream() const { return false; }
    virtual void rejoinLiveStream() {}
};
