#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIViewController.h"

namespace platform {

class UITabBar;
class UITabBarController;

class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    // Not answered: the tab may be selected.
    virtual std::optional<bool> shouldSelectViewController(UITabBarController&, UIViewController&) { return std::nullopt; }
    virtual void didSelectViewController(UITabBarController&, UIViewController&) {}
};

// Tabs of controllers (the platform's UITabBarController); the selected one's view shows.
class UITabBarController : public UIViewController {
public:
    UITabBarController();

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated = false);
    long selectedIndex() const { return selected_; }
    void setSelectedIndex(long index);
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);
    const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }
    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    // The reader taps a tab: the delegate may refuse; false when nothing changed hands.
    bool selectTab(long index);

    void loadView() override;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() override;
    bool managesChildAppearance() const override { return true; }
    std::string className() const override { return "UITabBarController"; }

private:
    void show(long index);

    std::vector<std::shared_ptr<UIViewController>> controllers_;
    long selected_ = -1;
    std::shared_ptr<UITabBar> tabBar_;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

}  // namespace platform
