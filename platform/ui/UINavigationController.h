#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIViewController.h"

namespace platform {

class UINavigationBar;
class UINavigationController;
class UIScreenEdgePanGestureRecognizer;

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShowViewController(UINavigationController&, UIViewController&, bool animated) {}
    virtual void didShowViewController(UINavigationController&, UIViewController&, bool animated) {}
    // Not answered: the top controller's orientations.
    virtual std::optional<unsigned> navigationControllerSupportedInterfaceOrientations(UINavigationController&) {
        return std::nullopt;
    }
};

// A stack of controllers under a navigation bar (the platform's
// UINavigationController). Pushes and pops run the appearance callbacks in
// the platform's order (outgoing will-disappear, incoming will-appear, the
// delegate's will-show; after the transition outgoing did-disappear,
// incoming did-appear, the delegate's did-show); animated transitions end on
// the run loop's clock.
class UINavigationController : public UIViewController {
public:
    UINavigationController();
    // initWithRootViewController:
    template <class Nav = UINavigationController>
    static std::shared_ptr<Nav> withRootViewController(const std::shared_ptr<UIViewController>& root) {
        auto nav = std::make_shared<Nav>();
        nav->setViewControllers({root}, false);
        return nav;
    }

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated = false);
    std::shared_ptr<UIViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top controller, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToViewController(const std::shared_ptr<UIViewController>& controller,
                                                                       bool animated);

    const std::shared_ptr<UINavigationBar>& navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated = false) { toolbarHidden_ = hidden; }
    const std::shared_ptr<UIScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const { return popGesture_; }
    // The reader's edge swipe back: pops when the recogniser is enabled and may begin.
    bool interactivePop();

    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UINavigationControllerDelegate>& delegate) { delegate_ = delegate; }

    void loadView() override;
    void viewDidLoad() override;
    // Keeps the bar and the top view fitted to the container (after a rotation).
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() override;
    bool managesChildAppearance() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    std::string className() const override { return "UINavigationController"; }

private:
    void transition(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIViewController>& to,
                    bool animated, std::vector<std::shared_ptr<UIViewController>> leaving, bool pushing);
    void installView(const std::shared_ptr<UIViewController>& controller);
    void syncBarItems();
    void finishPendingTransition();

    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> navigationBar_;
    bool navigationBarHidden_ = false;
    bool toolbarHidden_ = true;
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> popGesture_;
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
    std::shared_ptr<std::function<void()>> pendingFinish_;
};

using UINavigationControllerPtr = std::shared_ptr<UINavigationController>;

}  // namespace platform
