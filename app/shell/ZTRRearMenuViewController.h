/*
 * Declares the rear panel's controller and the state its button handlers share. Buttons and views
 * are held weakly, while the menu container, the current button, the front navigation controller
 * and the settings screen are held strongly. The menu area is filled by an embed segue that
 * ZTRShellScreens registers with the segue name and view tag published here. The storyboard
 * factory there creates the controller with no arguments, so it must stay default constructible.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

// Forward declarations are enough because the header only holds shared pointers to these types;
// code that uses their members must include their own headers.
class ZTRContainerViewController;
class ZTRFrontContentNavigationController;

// The rear panel of the reveal container: the NEWS / SHOWS / LIVE buttons
// over the menu container, the search button, and the settings panel that
// slides in from the left over the menu.
class ZTRRearMenuViewController : public platform::UIViewController {
public:
    // ZTRShellScreens registers the embed segue from the rear menu to the menu container under
    // this identifier, so any code that tests for the segue should compare with this constant.
    static constexpr const char* kMenuContainerSegue = "MenuContainerSegue";
    // The view the menu container is embedded in.
    static constexpr long kMenuContainerTag = 300;
    static constexpr double kSettingsSlideDuration = 0.3;

    ~ZTRRearMenuViewController() override;

    const std::shared_ptr<ZTRContainerViewController>& containerVS() const { return containerVS_; }
    const std::shared_ptr<platform::UIButton>& currentButton() const { return currentButton_; }
    // This and the other getters that lock a weak pointer return null until the view is assigned
    // and again once it is destroyed, so check the result before use.
    std::shared_ptr<platform::UIButton> newsMenu() const { return newsMenu_.lock(); }
    std::shared_ptr<platform::UIButton> showsMenu() const { return showsMenu_.lock(); }
    std::shared_ptr<platform::UIButton> liveMenu() const { return liveMenu_.lock(); }
    std::shared_ptr<platform::UIButton> searchButton() const { return searchButton_.lock(); }
    std::shared_ptr<platform::UIButton> settingsButton() const { return settingsButton_.lock(); }
    std::shared_ptr<platform::UIButton> bookmarksButton() const { return bookmarksButton_.lock(); }
    std::shared_ptr<platform::UIView> menuView() const { return menuView_.lock(); }
    std::shared_ptr<platform::UIView> settingView() const { return settingView_.lock(); }
    const std::shared_ptr<ZTRFrontContentNavigationController>& contentNAV() const { return contentNAV_; }

    void setMenuChange(const std::optional<std::string>& menu);
    void newsButtonPressed(platform::UIButton& sender);
    void showsButtonPressed(platform::UIButton& sender);
    void liveButtonPressed(platform::UIButton& sender);
    void setButtonStatus(platform::UIButton& button);
    // Being static, this cannot reach currentButton_; it works on the button it is given.
    static void setButtonState(platform::UIButton& button, bool selected);
    void searchButtonPressed();
    void searchButtonPressed_iPad();
    void settingsButtonPressed();
    // The bookmarks screens, presented modally over the shell.
    void bookmarksButtonPressed();
    void returnFromSetting();
    void notified3DTouchInvoked(const platform::Notification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    std::string className() const override { return "ZTRRearMenuViewController"; }

private:
    void openSearch(const std::string& storyboard, const std::string& identifier);
    // The settings screen shown in the panel, made on first use.
    bool ensureSettingsScreen();
    void setMenuShown(bool shown);

    std::shared_ptr<ZTRContainerViewController> containerVS_;
    std::shared_ptr<platform::UIButton> currentButton_;
    // Weak references do not keep the views alive, so something else, such as the view tree, must
    // own them.
    std::weak_ptr<platform::UIButton> newsMenu_;
    std::weak_ptr<platform::UIButton> showsMenu_;
    std::weak_ptr<platform::UIButton> liveMenu_;
    std::weak_ptr<platform::UIButton> searchButton_;
    std::weak_ptr<platform::UIButton> settingsButton_;
    std::weak_ptr<platform::UIButton> bookmarksButton_;
    std::weak_ptr<platform::UIView> menuView_;
    std::weak_ptr<platform::UIView> settingView_;
    std::weak_ptr<platform::UIView> containerArea_;
    std::weak_ptr<platform::UIView> bottomBar_;
    std::shared_ptr<ZTRFrontContentNavigationController> contentNAV_;
    // The strong reference keeps the screen and its state alive between uses of the panel.
    platform::UIViewControllerPtr settingsScreen_;
    platform::ObserverToken quickActionObserver_;
};
