#include "AVPlayerItem_QOLM.h"

#include "platform/foundation/Exception.h"
#include "platform/media/AVPlayerItem.h"

void AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(platform::AVPlayerItem& self, std::string_view keyPath) {
    try {
        // The whole object's address: what a subclass registers as `this`.
        self.removeObserver(dynamic_cast<const void*>(&self), keyPath);
    } catch (const platform::Exception&) {
        // Not registered: nothing to remove.
    }
}
