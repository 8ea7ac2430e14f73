#pragma once

#include <string_view>

namespace platform {
class AVPlayerItem;
}

// Player item operations of the framework; the receiver comes first.
struct AVPlayerItem_QOLM {
    // Removes the item's observation of its own key path (the item object
    // itself as observer); nothing when there is none.
    static void QOLM_removeSelfAsObserverForKeyPath(platform::AVPlayerItem& self, std::string_view keyPath);
};
