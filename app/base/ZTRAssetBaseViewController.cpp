#include "base/ZTRAssetBaseViewController.h"

#include "platform/foundation/RunLoop.h"
#include "trackers/ZTRTrackingUtility.h"

ZTRAssetBaseViewController::~ZTRAssetBaseViewController() {
    // The run loop keeps a valid timer alive; a screen that is gone must not be called.
    if (readTrackingTimer_) readTrackingTimer_->invalidate();
}

void ZTRAssetBaseViewController::dataLoaded() {
    // A second load replaces the pending timer, so it still fires once.
    stopReadTimer();
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    readTrackingTimer_ = platform::Timer::scheduled(kReadInterval, false, [weakSelf](platform::Timer&) {
        auto self = std::dynamic_pointer_cast<ZTRAssetBaseViewController>(weakSelf.lock());
        if (self) self->trackReadArticleEvent();
    });
}

void ZTRAssetBaseViewController::trackReadArticleEvent() {
    stopReadTimer();
    ZTRTrackingUtility::kochavaTrackingEvent(kReadEvent);
}

void ZTRAssetBaseViewController::viewWillDisappear(bool animated) {
    ZTRBaseViewController::viewWillDisappear(animated);
    stopReadTimer();
}

void ZTRAssetBaseViewController::stopReadTimer() {
    if (!readTrackingTimer_) return;
    readTrackingTimer_->invalidate();
    readTrackingTimer_ = nullptr;
}
