/*
 * Declares the page that joins a show's navigation bar, its drop-down menu and its format
 * container. The parameters are the shared state: they come in through setShowParameters or
 * setShowMenuItem, and the loading and appearing steps read them. The bar buttons and the menu box
 * are made in loadView and the logo in viewDidLoad, so their getters return null before that.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIViewController.h"
#include "shell/ZTRShellScreens.h"
#include "shows/ZTRShowScreens.h"

namespace platform {
class UIBarButtonItem;
class UIImageView;
}  // namespace platform
class ZTRShowContainerViewController;
class ZTRShowsSubMenuViewController;

// The phone show page: the bar in the show's colours with its logo, a
// drop-down sub-menu of the show's sections and the format container.
class ZTRShowMainViewController : public platform::UIViewController,
                                  public ZTRShowParametersTarget,
                                  public ZTRShowStartPage {
public:
    // These two tags are states of showHideButton_, not the identities of two views. They must
    // differ, because the tap handler picks its branch by them.
    static constexpr long kSubMenuClosedTag = 300;
    static constexpr long kSubMenuOpenTag = 400;
    static constexpr long kLogoTag = 107;
    static constexpr long kContainerViewTag = 501;
    static constexpr long kSubMenuContainerTag = 502;
    // Multiplied by the number of sub-menu titles to get the height of the drop-down.
    static constexpr double kSubMenuRowHeight = 41;

    // Call this before the view loads: viewDidLoad passes the stored value to the container once,
    // and this setter does not pass on a later one.
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    // The start page: the parameters of the reader's first show.
    void setShowMenuItem(const std::optional<std::string>& menuItem) override;

    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }
    std::shared_ptr<platform::UIBarButtonItem> showHideButton() const { return showHideButton_; }
    // Null until the embedShowContainer segue has run, and null again once the container has been
    // released.
    std::shared_ptr<ZTRShowContainerViewController> containerVC() const { return containerVC_.lock(); }
    std::shared_ptr<ZTRShowsSubMenuViewController> showsSubMenuViewController() const {
        return showsSubMenuViewController_.lock();
    }
    std::shared_ptr<platform::UIView> ZTRShowsSubMenuContainer() const { return subMenuContainer_; }
    std::shared_ptr<platform::UIImageView> logoHeaderView() const { return logoHeaderView_; }
    platform::UIEdgeInsets sidebarMenuImageInsets() const { return sidebarMenuImageInsets_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    void revealToggle();
    void showHideButtonTapped(platform::UIBarButtonItem& button);
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    std::string className() const override { return "ZTRShowMainViewController"; }

private:
    platform::Value showParameters_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
    std::shared_ptr<platform::UIBarButtonItem> showHideButton_;
    // Both child controllers are held weakly, so this page does not keep them alive; some other
    // owner has to.
    std::weak_ptr<ZTRShowContainerViewController> containerVC_;
    std::weak_ptr<ZTRShowsSubMenuViewController> showsSubMenuViewController_;
    std::shared_ptr<platform::UIView> subMenuContainer_;
    std::shared_ptr<platform::UIImageView> logoHeaderView_;
    // These are the insets for a 375-point screen, and they also serve widths that viewDidLoad has
    // no case for.
    platform::UIEdgeInsets sidebarMenuImageInsets_{0, -16, 0, 26};
};
