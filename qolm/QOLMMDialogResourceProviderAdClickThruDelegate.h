#pragma once

#include <memory>

namespace platform {
class StitchedAdOverlayView;
}
class QOLMMDialogResourceProvider;

// What the host screen gives a stitched-ad session provider: the overlay view,
// sized to its video area, in which the session kit shows its click-through
// elements over the video. Asked once per stream request.
class QOLMMDialogResourceProviderAdClickThruDelegate {
public:
    virtual ~QOLMMDialogResourceProviderAdClickThruDelegate() = default;
    virtual std::shared_ptr<platform::StitchedAdOverlayView> adClickThroViewForMDialogResourceProvider(
        QOLMMDialogResourceProvider& provider) = 0;
};
