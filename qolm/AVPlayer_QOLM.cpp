#include "AVPlayer_QOLM.h"

#include "platform/foundation/Exception.h"
#include "platform/media/AVPlayer.h"

void AVPlayer_QOLM::QOLM_removeTimeObserver(platform::AVPlayer& self, const platform::ObjectPtr& observer) {
    try {
        self.removeTimeObserver(observer);
    } catch (const platform::Exception&) {
        // Not this player's observer: nothing to remove.
    }
}

void AVPlayer_QOLM::QOLM_removeSelfAsObserverForKeyPath(platform::AVPlayer& self, std::string_view keyPath) {
    try {
        // The whole object's address: what a subclass registers as `this`.
        self.removeObserver(dynamic_cast<const void*>(&self), keyPath);
    } catch (const platform::Exception&) {
        // Not registered: nothing to remove.
    }
}
