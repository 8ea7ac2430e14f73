#pragma once

#include <memory>

#include "platform/ui/UIView.h"

// A view that keeps itself just below another view (the top view), or at a
// follower view's place when that lies lower. It exists only with both views.
class ZTRFollowingView : public platform::UIView {
public:
    // initWithFollowerView:topView: nullptr when either view is missing. The
    // view starts with a zero frame and holds both views weakly.
    static std::shared_ptr<ZTRFollowingView> make(const std::shared_ptr<platform::UIView>& followerView,
                                                  const std::shared_ptr<platform::UIView>& topView);

    // updatePosition:duration: takes the follower's x, width and height at
    // the lower of the top view's bottom edge and the follower's top edge,
    // in the superview's coordinates; animated over the duration when asked.
    // Nothing happens once either view is gone.
    void updatePosition(bool animated, float duration);

    std::shared_ptr<platform::UIView> followerView() const { return followerView_.lock(); }
    void setFollowerView(const std::shared_ptr<platform::UIView>& view) { followerView_ = view; }
    std::shared_ptr<platform::UIView> topView() const { return topView_.lock(); }
    void setTopView(const std::shared_ptr<platform::UIView>& view) { topView_ = view; }

    std::string className() const override { return "ZTRFollowingView"; }

private:
    // Only make() creates the view.
    struct Token {
        explicit Token() = default;
    };

public:
    explicit ZTRFollowingView(Token) : platform::UIView(platform::CGRectZero) {}

protected:
    // For views that follow by the same rule (the live promo bar): they make
    // themselves and set both views.
    ZTRFollowingView() : platform::UIView(platform::CGRectZero) {}

private:
    std::weak_ptr<platform::UIView> followerView_;
    std::weak_ptr<platform::UIView> topView_;
};
