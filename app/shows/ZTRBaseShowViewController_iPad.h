#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowScreens.h"

namespace platform {
class UIBarButtonItem;
class UINavigationBar;
}  // namespace platform

// The base of every pad show screen: the menu button toggles the side menu,
// and the bar is transparent with the white menu image while the screen shows.
class ZTRBaseShowViewController_iPad : public platform::UIViewController, public ZTRShowParametersTarget {
public:
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::string className() const override { return "ZTRBaseShowViewController_iPad"; }

protected:
    std::shared_ptr<platform::UINavigationBar> navigationBar() const;
    // Every direct subview of the bar whose class is exactly the plain image view.
    static void removeBarImageViews(const std::shared_ptr<platform::UINavigationBar>& bar);
    // The white menu image, drawn in its own colours.
    void resetMenuImage();

    platform::Value showParameters_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
};
