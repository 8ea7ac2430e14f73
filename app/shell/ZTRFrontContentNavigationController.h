#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "links/ZTRLinkShell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"

// The menu list that answers the front panel's swipe paging (every answer optional).
class ZTRMenuArrayDelegate {
public:
    virtual ~ZTRMenuArrayDelegate() = default;
    virtual std::optional<std::vector<std::string>> newsMenuArray() { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> showsMenuArray() { return std::nullopt; }
    virtual std::optional<std::vector<std::string>> liveMenuArray() { return std::nullopt; }
    virtual std::optional<long> contentViewPosition() { return std::nullopt; }
    // 0 the previous section, 1 the next; false when the list does not page.
    virtual bool showControllerWithSwipeMode(unsigned long /*mode*/) { return false; }
};

// The navigation stack of the reveal container's front panel: it builds the
// reader's start page, rebuilds it for a home-screen quick action and turns
// horizontal swipes into section paging of the menu list.
class ZTRFrontContentNavigationController : public platform::UINavigationController,
                                            public platform::UIGestureRecognizerDelegate {
public:
    static constexpr const char* kThreeDTouchInvokedNotification = "ThreeDTouchInvokedNotification";
    static constexpr const char* kIsDeeplinkingKey = "isDeeplinking";
    static constexpr double kLiveAutoOpenDelay = 0.3;

    // Made with the shell's root screen (the frame with the menu button) at the bottom of the stack.
    static std::shared_ptr<ZTRFrontContentNavigationController> make();

    const std::optional<std::string>& menuItem() const { return menuItem_; }
    void setMenuItem(std::optional<std::string> item) { menuItem_ = std::move(item); }
    const std::optional<std::string>& menuType() const { return menuType_; }
    void setMenuType(std::optional<std::string> type) { menuType_ = std::move(type); }
    std::shared_ptr<ZTRMenuArrayDelegate> menuArrayDelegate() const { return menuArrayDelegate_.lock(); }
    void setMenuArrayDelegate(const std::shared_ptr<ZTRMenuArrayDelegate>& delegate) { menuArrayDelegate_ = delegate; }
    // The last start screens made (news door or show screen, by idiom).
    const platform::UIViewControllerPtr& rootVC() const { return rootVC_; }
    const platform::UIViewControllerPtr& rootShowVC() const { return rootShowVC_; }
    const platform::UIViewControllerPtr& rootShowVC_ipad() const { return rootShowVC_ipad_; }
    const platform::UIViewControllerPtr& rootVC_ipad() const { return rootVC_ipad_; }

    void loadStartPage(const std::optional<std::string>& page);
    static std::optional<std::string> showFirstPage();
    void notified3DTouchInvoked(const platform::Notification& notification);
    void swipeleftRight(platform::UIGestureRecognizer& recognizer);
    void direction(unsigned long direction, const platform::UIViewControllerPtr& viewController);
    const std::vector<std::shared_ptr<platform::UISwipeGestureRecognizer>>& swipeRecognizers() const {
        return swipes_;
    }

    std::optional<bool> gestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer) override;
    std::optional<bool> shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::UIGestureRecognizer&,
                                                                          platform::UIGestureRecognizer&) override {
        return false;
    }

    void viewDidLoad() override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    std::string className() const override { return "ZTRFrontContentNavigationController"; }

private:
    void scheduleLiveAutoOpen();

    std::optional<std::string> menuItem_;
    std::optional<std::string> menuType_;
    std::weak_ptr<ZTRMenuArrayDelegate> menuArrayDelegate_;
    platform::UIViewControllerPtr rootVC_;
    platform::UIViewControllerPtr rootShowVC_;
    platform::UIViewControllerPtr rootShowVC_ipad_;
    platform::UIViewControllerPtr rootVC_ipad_;
    platform::ObserverToken quickActionObserver_;
    std::vector<std::shared_ptr<platform::UISwipeGestureRecognizer>> swipes_;
};

// The bottom of the front stack: the app's frame with the menu button that
// toggles the rear menu, under whatever start screen is pushed on it.
class ZTRFrontRootViewController : public platform::UIViewController, public ZTRFrontStackFrame {
public:
    void viewDidLoad() override;
    std::string className() const override { return "ZTRFrontRootViewController"; }
};
