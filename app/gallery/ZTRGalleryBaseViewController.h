#pragma once

#include "base/ZTRAssetBaseViewController.h"
#include "platform/foundation/Value.h"

// What the phone and tablet galleries share: one install-attribution event
// "ViewGallery" once a reader has been shown three photos after a load.
// The countdown is one for the whole process, so it spans both screens.
class ZTRGalleryBaseViewController : public ZTRAssetBaseViewController {
public:
    static constexpr const char* kViewGalleryEvent = "ViewGallery";
    static constexpr int kPhotosBeforeEvent = 3;

    // The countdown restarts at 3; galleries start no read timer.
    void dataLoaded() override;
    // A page or thumbnail is being shown (the item is not read).
    void selectedPhoto(const platform::Value& photo);

    // The process-wide countdown (0 once the event went).
    static int galleryViewCountdown();

    std::string className() const override { return "ZTRGalleryBaseViewController"; }
};
