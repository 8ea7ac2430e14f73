#include "platform/ui/UIPopoverPresentationController.h"

namespace platform {

bool UIPopoverPresentationController::dismissByTappingOutside() {
    auto presented = presented_.lock();
    if (!presented || !presented->presentingViewController()) return false;
    if (presented->presentationStyleInUse() != UIModalPresentationStyle::Popover) return false;
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) {
        if (auto should = d->popoverPresentationControllerShouldDismissPopover(*this); should && !*should) return false;
    }
    std::weak_ptr<UIPopoverPresentationControllerDelegate> delegate = delegate_;
    auto self = std::static_pointer_cast<UIPopoverPresentationController>(keep);
    presented->dismissViewControllerAnimated(false, [self, delegate] {
        if (auto d = delegate.lock()) d->popoverPresentationControllerDidDismissPopover(*self);
    });
    return true;
}

}  // namespace platform
