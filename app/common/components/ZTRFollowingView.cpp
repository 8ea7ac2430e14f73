#include "common/components/ZTRFollowingView.h"

#include <algorithm>

std::shared_ptr<ZTRFollowingView> ZTRFollowingView::make(const std::shared_ptr<platform::UIView>& followerView,
                                                          const std::shared_ptr<platform::UIView>& topView) {
    if (!followerView || !topView) return nullptr;
    auto view = std::make_shared<ZTRFollowingView>(Token());
    view->followerView_ = followerView;
    view->topView_ = topView;
    return view;
}

void ZTRFollowingView::updatePosition(bool animated, float duration) {
    auto top = topView();
    auto follower = followerView();
    if (!top || !follower) return;
    auto container = superview();
    platform::CGRect topRect = top->convertRect(top->bounds(), container.get());
    platform::CGRect followerRect = follower->convertRect(follower->bounds(), container.get());
    // The platform's geometry is single precision.
    float y = static_cast<float>(topRect.origin.y + topRect.size.height);
    y = std::max(y, static_cast<float>(followerRect.origin.y));
    platform::CGRect frame =
        platform::CGRectMake(followerRect.origin.x, y, followerRect.size.width, followerRect.size.height);
    if (!animated) {
        setFrame(frame);
        return;
    }
    auto self = shared<platform::UIView>();
    platform::UIView::animate(duration, [self, frame] { self->setFrame(frame); });
}
