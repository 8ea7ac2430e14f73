/*
 * dataLoaded arms one counter and each selectedPhoto lowers it; the call that takes it from 1 to 0
 * sends the event, and later calls do nothing until another load.
 */
#include "gallery/ZTRGalleryBaseViewController.h"

#include "trackers/ZTRTrackingUtility.h"

namespace {
// Touched on the main thread only.
int galleryBaseCountdown = 0;
}  // namespace

void ZTRGalleryBaseViewController::dataLoaded() { galleryBaseCountdown = kPhotosBeforeEvent; }

void ZTRGalleryBaseViewController::selectedPhoto(const platform::Value&) {
    if (galleryBaseCountdown <= 0) return;
    --galleryBaseCountdown;
    if (galleryBaseCountdown == 0) ZTRTrackingUtility::kochavaTrackingEvent(kViewGalleryEvent);
}

int ZTRGalleryBaseViewController::galleryViewCountdown() { return galleryBaseCountdown; }
