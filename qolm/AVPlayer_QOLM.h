#pragma once

#include <string_view>

#include "platform/foundation/Object.h"

namespace platform {
class AVPlayer;
}

// Player operations of the framework that tolerate what is not registered;
// the receiver comes first.
struct AVPlayer_QOLM {
    // Removes a periodic or boundary time observer; a token the player did
    // not hand out (or none) is ignored.
    static void QOLM_removeTimeObserver(platform::AVPlayer& self, const platform::ObjectPtr& observer);
    // Removes the player's observation of its own key path (the player object
    // itself as observer); nothing when there is none.
    static void QOLM_removeSelfAsObserverForKeyPath(platform::AVPlayer& self, std::string_view keyPath);
};
