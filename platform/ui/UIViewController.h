#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIOrientation.h"

namespace platform {

class UINavigationController;
class UINavigationItem;
class UIPopoverPresentationController;
class UIStoryboard;
class UIStoryboardSegue;
class UITabBarController;
class UITabBarItem;
class UIView;

enum class UIModalPresentationStyle {
    FullScreen = 0, PageSheet = 1, FormSheet = 2, CurrentContext = 3, Custom = 4, OverFullScreen = 5,
    OverCurrentContext = 6, Popover = 7, None = -1,
};
enum class UIModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };
enum class UIStatusBarStyle { Default = 0, LightContent = 1 };
enum UIRectEdge : unsigned {
    UIRectEdgeNone = 0, UIRectEdgeTop = 1u << 0, UIRectEdgeLeft = 1u << 1, UIRectEdgeBottom = 1u << 2,
    UIRectEdgeRight = 1u << 3, UIRectEdgeAll = 15u,
};

// A view controller (the platform's UIViewController). The view is made on
// first access (loadView, embed segues, viewDidLoad); appearance callbacks
// come in the platform's order from the window, the containers and the
// presentations, and are forwarded to child controllers whose views are in
// this controller's view; presenting over a controller that already
// presents fails as on the platform (a warning line, nothing presented).
class UIViewController : public Object {
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    UIViewController();
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    template <class T = UIViewController>
    std::shared_ptr<T> shared() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // --- View ---
    std::shared_ptr<UIView> view();
    std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    void setView(std::shared_ptr<UIView> view);
    // Makes the root view; the base makes a plain view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}

    // --- Appearance ---
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }
    bool isVisible() const { return appearance_ == AppearanceState::Appeared; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    // The children that hear of this controller's appearance: by default
    // those whose views are in this controller's view; containers override.
    virtual std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding();
    // Containers that run their children's appearance themselves say so.
    virtual bool managesChildAppearance() const { return false; }

    // --- Identity ---
    const std::string& title() const { return title_; }
    // Also the navigation item's and the tab bar item's title.
    virtual void setTitle(std::string title);
    std::shared_ptr<UINavigationItem> navigationItem();
    std::shared_ptr<UITabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);
    // The storyboard the controller was made from, and its identifier there.
    std::shared_ptr<UIStoryboard> storyboard() const { return storyboard_; }
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    void setStoryboardOrigin(std::shared_ptr<UIStoryboard> storyboard, std::string identifier);

    // --- Children ---
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    // Adds a child (its willMoveToParentViewController runs; the caller adds
    // its view and calls didMoveToParentViewController).
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    // Removes from the parent (didMoveToParentViewController(nullptr) runs).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent) {}
    virtual void didMoveToParentViewController(UIViewController* parent) {}
    // Swaps two children's views with the appearance callbacks in order; the
    // completion runs on the clock after the duration.
    void transitionFromViewController(const std::shared_ptr<UIViewController>& from,
                                      const std::shared_ptr<UIViewController>& to, double duration, unsigned options,
                                      const std::function<void()>& animations, std::function<void(bool)> completion);
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;

    // --- Presentation ---
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // What this controller (or the ancestor that presents for it) presents.
    std::shared_ptr<UIViewController> presentedViewController() const;
    // Who presented this controller (or its nearest presented ancestor).
    std::shared_ptr<UIViewController> presentingViewController() const;
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    virtual void setModalPresentationStyle(UIModalPresentationStyle style) { modalPresentationStyle_ = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { modalTransitionStyle_ = style; }
    // The style the presentation actually used (popovers and sheets become full screen on a phone).
    UIModalPresentationStyle presentationStyleInUse() const { return styleInUse_; }
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool on) { definesPresentationContext_ = on; }
    CGSize preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(CGSize size) { preferredContentSize_ = size; }
    // Made on first use for the popover style.
    std::shared_ptr<UIPopoverPresentationController> popoverPresentationController();

    // --- Segues ---
    // Raises NSInvalidArgumentException when the storyboard has no such segue from this controller.
    void performSegueWithIdentifier(const std::string& identifier, const Value& sender = {});
    // A segue wired in the storyboard (from a button or a cell): asks shouldPerformSegueWithIdentifier first.
    bool triggerSegue(const std::string& identifier, const Value& sender = {});
    virtual void prepareForSegue(UIStoryboardSegue& segue, const Value& sender) {}
    virtual bool shouldPerformSegueWithIdentifier(const std::string& identifier, const Value& sender) { return true; }

    // --- Bars, status bar, rotation ---
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdates_; }
    std::size_t statusBarAppearanceUpdates() const { return statusBarUpdates_; }
    virtual bool shouldAutorotate() const { return true; }
    // Phone: all but upside down; pad: all.
    virtual unsigned supportedInterfaceOrientations() const;
    virtual UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const;
    UIInterfaceOrientation interfaceOrientation() const;
    virtual void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {}
    virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) {}
    virtual void viewWillTransitionToSize(CGSize size) {}
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges) { edgesForExtendedLayout_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { extendedLayoutIncludesOpaqueBars_ = on; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsScrollViewInsets_ = on; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool on) { hidesBottomBarWhenPushed_ = on; }

    // The view tells its controller when it enters or leaves a window, so
    // that children added to or removed from a visible parent hear of it.
    void rootViewDidMoveToWindow(bool inWindow);
    // Rotation reaches the visible controllers: this one, its forwarded children and what it presents.
    void forwardRotation(UIInterfaceOrientation orientation, double duration, bool will, UIInterfaceOrientation from);

    std::string className() const override { return "UIViewController"; }
    std::string description() const override;

protected:
    // Containers mark children moving in or out for the callbacks' flags.
    void setMovingToParent(bool on) { movingToParent_ = on; }
    void setMovingFromParent(bool on) { movingFromParent_ = on; }
    // The controller whose presentation context a presentation uses.
    std::shared_ptr<UIViewController> presentationContext();
    // Suppresses the window-driven appearance while a container moves views itself.
    static void beginManagedTransition();
    static void endManagedTransition();
    static bool inManagedTransition();

private:
    friend class UINavigationController;
    friend class UITabBarController;
    friend class UIWindow;
    void runEmbedSegues();
    void finishPresentation(const std::shared_ptr<UIViewController>& presented, bool covering,
                            std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<UIView> view_;
    bool loadingView_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;
    bool transitioning_ = false;
    std::string title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    std::shared_ptr<UIStoryboard> storyboard_;
    std::string storyboardIdentifier_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    bool presentationCovers_ = false;
    UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::FullScreen;
    UIModalPresentationStyle styleInUse_ = UIModalPresentationStyle::FullScreen;
    UIModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyle::CoverVertical;
    bool definesPresentationContext_ = false;
    CGSize preferredContentSize_;
    std::shared_ptr<UIPopoverPresentationController> popover_;
    std::size_t statusBarUpdates_ = 0;
    unsigned edgesForExtendedLayout_ = UIRectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    bool adjustsScrollViewInsets_ = true;
    bool hidesBottomBarWhenPushed_ = false;
};

using UIViewControllerPtr = std::shared_ptr<UIViewController>;

// How long the platform's transitions take here (push, pop, present, dismiss).
inline constexpr double kUITransitionDuration = 0.35;

}  // namespace platform
