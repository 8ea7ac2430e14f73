/*
 * Builds the rear menu's views in code and turns presses into screen changes. The three menu
 * buttons, the stored start page and the quick action notification all end in setButtonStatus,
 * which moves the highlight and sends the button's title to the container controller caught in
 * prepareForSegue. Search goes to the front navigation stack, bookmarks are presented from here,
 * and settings slide in on a panel over the menu. The panel's child screen is made on first use
 * and then kept.
 */
#include "shell/ZTRRearMenuViewController.h"

#include "main/ZTRUser.h"
#include "platform/foundation/Log.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UIView.h"
#include "shell/ZTRContainerViewController.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shell/ZTRShellScreens.h"

using platform::CGRectMake;
using platform::UIButton;

namespace {

// The first two add up to 64, the top edge of both the container area and the settings screen. All
// three make 115, the same as ZTRContainerViewController::kChildHeightInset, so a change here
// needs one there.
constexpr double kRearStatusBarHeight = 20;
constexpr double kRearMenuBarHeight = 44;
constexpr double kRearBottomBarHeight = 51;

std::shared_ptr<UIButton> rearMenuButton(const std::string& title, platform::CGRect frame) {
    auto button = UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    return button;
}

}  // namespace

ZTRRearMenuViewController::~ZTRRearMenuViewController() = default;

// Subviews added later lie in front, which is why the bottom bar comes after the container area it
// overlaps, and the settings panel comes last to cover both.
void ZTRRearMenuViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    double width = bounds.size.width;
    double height = bounds.size.height;
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::colorWithRed(31 / 255.0, 31 / 255.0, 31 / 255.0, 1));
    std::weak_ptr<ZTRRearMenuViewController> weak = shared<ZTRRearMenuViewController>();

    auto bar = std::make_shared<platform::UIView>(CGRectMake(0, kRearStatusBarHeight, width, kRearMenuBarHeight));
    using Handler = void (ZTRRearMenuViewController::*)(UIButton&);
    // Each row ties a title to its action name, handler and outlet. The title is also the key that
    // swapViewControllers looks up in kContainerMenus, so the spelling must agree there.
    const std::tuple<const char*, const char*, Handler, std::weak_ptr<UIButton>*> buttons[] = {
        {"NEWS", "newsButtonPressed:", &ZTRRearMenuViewController::newsButtonPressed, &newsMenu_},
        {"SHOWS", "showsButtonPressed:", &ZTRRearMenuViewController::showsButtonPressed, &showsMenu_},
        {"LIVE", "liveButtonPressed:", &ZTRRearMenuViewController::liveButtonPressed, &liveMenu_},
    };
    // The buttons start at 10, 90 and 170; with a width of 70 that leaves gaps of 10.
    double x = 10;
    for (const auto& [title, actionName, handler, outlet] : buttons) {
        auto button = rearMenuButton(title, CGRectMake(x, 7, 70, 30));
        button->addTarget(
            [weak, handler = handler](platform::UIControl& sender) {
                auto self = weak.lock();
                if (auto pressed = dynamic_cast<UIButton*>(&sender); self && pressed) ((*self).*handler)(*pressed);
            },
            platform::UIControlEventTouchUpInside, actionName);
        // The outlet assigned next is a weak pointer and the local one ends with this pass, so the
        // bar has to keep the button alive.
        bar->addSubview(button);
        *outlet = button;
        x += 80;
    }
    root->addSubview(bar);
    menuView_ = bar;

    auto area = std::make_shared<platform::UIView>(
        CGRectMake(0, kRearStatusBarHeight + kRearMenuBarHeight, width, height - kRearStatusBarHeight - kRearMenuBarHeight));
    area->setTag(kMenuContainerTag);
    root->addSubview(area);
    containerArea_ = area;

    auto bottom = std::make_shared<platform::UIView>(CGRectMake(0, height - kRearBottomBarHeight, width, kRearBottomBarHeight));
    auto search = rearMenuButton("Search", CGRectMake(10, 10, 90, 31));
    // The rear menu of the main storyboard the launch chose: the pad's on any idiom other than the phone.
    bool phone = platform::UIDevice::currentDevice()->isPhone();
    search->addTarget(
        [weak, phone](platform::UIControl&) {
            if (auto self = weak.lock()) phone ? self->searchButtonPressed() : self->searchButtonPressed_iPad();
        },
        platform::UIControlEventTouchUpInside, phone ? "searchButtonPressed:" : "searchButtonPressed_iPad:");
    auto bookmarks = rearMenuButton("Bookmarks", CGRectMake(105, 10, 100, 31));
    bookmarks->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->bookmarksButtonPressed();
        },
        platform::UIControlEventTouchUpInside, "bookmarksButtonPressed:");
    auto settings = rearMenuButton("Settings", CGRectMake(210, 10, 90, 31));
    settings->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->settingsButtonPressed();
        },
        platform::UIControlEventTouchUpInside, "settingsButtonPressed:");
    bottom->addSubview(search);
    bottom->addSubview(bookmarks);
    bottom->addSubview(settings);
    root->addSubview(bottom);
    searchButton_ = search;
    settingsButton_ = settings;
    bookmarksButton_ = bookmarks;
    bottomBar_ = bottom;

    // Starts hidden and one full width to the left, for example at x = -320 on a 320-wide screen,
    // ready to slide in.
    auto panel = std::make_shared<platform::UIView>(CGRectMake(-width, 0, width, height));
    panel->setBackgroundColor(platform::UIColor::colorWithRed(31 / 255.0, 31 / 255.0, 31 / 255.0, 1));
    panel->setHidden(true);
    auto back = rearMenuButton("Back", CGRectMake(10, kRearStatusBarHeight + 7, 80, 30));
    back->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->returnFromSetting();
        },
        platform::UIControlEventTouchUpInside, "returnFromSetting:");
    panel->addSubview(back);
    root->addSubview(panel);
    settingView_ = panel;

    // Handed over once the tree is complete, so code that reads view() finds the bars and the
    // panel in place.
    setView(root);
}

void ZTRRearMenuViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    std::weak_ptr<ZTRRearMenuViewController> weak = shared<ZTRRearMenuViewController>();
    quickActionObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        ZTRFrontContentNavigationController::kThreeDTouchInvokedNotification, {},
        [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) self->notified3DTouchInvoked(notification);
        });
    // Draws a half-point line along the bar's lower edge: with a height of 44 it sits at y = 43.5.
    if (auto bar = menuView()) {
        auto frame = bar->frame();
        auto line = std::make_shared<platform::UIView>(CGRectMake(0, frame.size.height - 0.5, frame.size.width, 0.5));
        line->setBackgroundColor(platform::UIColor::colorWithRed(30 / 255.0, 30 / 255.0, 30 / 255.0, 1));
        bar->addSubview(line);
    }
    auto page = ZTRUser::sharedUser()->startPage();
    // Goes through the same handlers as a press, so the first highlight and the first child are
    // set together. A start page that is not a string selects news.
    setMenuChange(page.asString() ? std::optional<std::string>(*page.asString()) : std::nullopt);
}

// The only place here where containerVS_ is set. A destination of another type leaves it null, and
// setButtonStatus then stops after the highlight.
void ZTRRearMenuViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value&) {
    if (segue.identifier() == kMenuContainerSegue)
        containerVS_ = std::dynamic_pointer_cast<ZTRContainerViewController>(segue.destinationViewController());
}

// Any value other than "Shows" and "Live", nullopt included, means news. The fallback goes by name
// only: if the shows or live button no longer exists, nothing is pressed.
void ZTRRearMenuViewController::setMenuChange(const std::optional<std::string>& menu) {
    if (menu == "Shows") {
        if (auto button = showsMenu()) showsButtonPressed(*button);
    } else if (menu == "Live") {
        if (auto button = liveMenu()) liveButtonPressed(*button);
    } else if (auto button = newsMenu()) {
        newsButtonPressed(*button);
    }
}

void ZTRRearMenuViewController::newsButtonPressed(UIButton& sender) { setButtonStatus(sender); }
void ZTRRearMenuViewController::showsButtonPressed(UIButton& sender) { setButtonStatus(sender); }
void ZTRRearMenuViewController::liveButtonPressed(UIButton& sender) { setButtonStatus(sender); }

void ZTRRearMenuViewController::setButtonStatus(UIButton& button) {
    auto title = button.titleForState(platform::UIControlStateNormal);
    // Compares titles, so pressing the selected menu again neither touches the highlight nor
    // starts another swap.
    if (currentButton_ && currentButton_->titleForState(platform::UIControlStateNormal) == title) return;
    if (currentButton_) setButtonState(*currentButton_, false);
    setButtonState(button, true);
    // The base class hands out a pointer of its own type, so it is cast back to a button before it
    // is kept.
    currentButton_ = std::dynamic_pointer_cast<UIButton>(button.shared_from_this());
    if (!containerVS_) return;
    auto containerView = containerVS_->view();
    // Resizes the container before the swap, because the container derives its child's frame from
    // its own bounds.
    auto frame = view()->frame();
    if (platform::UIDevice::currentDevice()->isPad()) {
        containerView->setFrame(CGRectMake(frame.origin.x, frame.origin.y, 1024, 1024));
    } else {
        // Dropping the fraction allows exact comparison with the listed widths. On those the
        // container is 50 narrower than this view, so 375 becomes 325; on other phone widths its
        // frame stays as it is.
        auto screenWidth = static_cast<long>(platform::UIScreen::mainScreen()->bounds().size.width);
        if (screenWidth == 320 || screenWidth == 375 || screenWidth == 414) {
            frame.size.width -= 50;
            containerView->setFrame(frame);
        }
    }
    containerVS_->swapViewControllers(title);
}

void ZTRRearMenuViewController::setButtonState(UIButton& button, bool selected) {
    auto layer = button.layer();
    // Deselecting sets only the width to 0; the old colour stays on the layer but draws nothing.
    layer->borderWidth = selected ? 1 : 0;
    if (selected) layer->borderColor = platform::UIColor::colorWithWhite(1, 0.5);
    // The border does not reach a text rendering; the selected state does.
    button.setSelected(selected);
}

void ZTRRearMenuViewController::searchButtonPressed() { openSearch("ZTRSearch", "Search"); }
void ZTRRearMenuViewController::searchButtonPressed_iPad() { openSearch("ZTRSearch_iPad", "Search_iPad"); }

// The front stack is looked up anew on each press. contentNAV_ becomes null when there is no
// reveal container or its front is of another type, and then nothing is pushed. A non-null
// contentNAV_ also proves that reveal is non-null.
void ZTRRearMenuViewController::openSearch(const std::string& storyboard, const std::string& identifier) {
    auto reveal = platform::RevealViewController::revealViewController(this);
    contentNAV_ = reveal ? std::dynamic_pointer_cast<ZTRFrontContentNavigationController>(reveal->frontViewController())
                         : nullptr;
    auto search = ZTRShellScreens::instantiate(storyboard, identifier);
    if (!search) return;
    if (contentNAV_) {
        // Pushed without animation so that the only motion is the reveal container bringing the
        // front panel forward, with search already on it.
        contentNAV_->pushViewController(search, false);
        reveal->pushFrontViewController(contentNAV_, true);
    }
}

void ZTRRearMenuViewController::bookmarksButtonPressed() {
    auto bookmarks = platform::UIDevice::currentDevice()->isPhone()
                         ? ZTRShellScreens::instantiate("ZTRBookmarks", "BookmarkNavigation")
                         : ZTRShellScreens::instantiate("ZTRBookmarks_iPad", "BookmarkNavigation_iPad");
    if (bookmarks) presentViewController(bookmarks, true);
}

// Returns true once the settings screen is in the panel. A failed attempt leaves settingsScreen_
// null, so the next press tries again.
bool ZTRRearMenuViewController::ensureSettingsScreen() {
    if (settingsScreen_) return true;
    auto panel = settingView();
    if (!panel) return false;
    settingsScreen_ = platform::UIDevice::currentDevice()->isPhone()
                          ? ZTRShellScreens::instantiate("ZTRSettings", "Settings")
                          : ZTRShellScreens::instantiate("ZTRSettings_iPad", "Settings_iPad");
    if (!settingsScreen_) return false;
    addChildViewController(settingsScreen_);
    auto bounds = panel->bounds();
    double top = kRearStatusBarHeight + kRearMenuBarHeight;
    // Leaves the top 64 points free for the Back button: a panel of 320 by 568 gives a frame of
    // 320 by 504 at y = 64.
    settingsScreen_->view()->setFrame(CGRectMake(0, top, bounds.size.width, bounds.size.height - top));
    panel->addSubview(settingsScreen_->view());
    settingsScreen_->didMoveToParentViewController(this);
    return true;
}

void ZTRRearMenuViewController::setMenuShown(bool shown) {
    // The panel covers the menu; hiding what lies below keeps it out of text renderings.
    for (const auto& part : {menuView(), containerArea_.lock(), bottomBar_.lock()})
        if (part) part->setHidden(!shown);
}

void ZTRRearMenuViewController::settingsButtonPressed() {
    auto panel = settingView();
    if (!panel || !ensureSettingsScreen()) return;
    auto size = panel->frame().size;
    // Puts the panel back at its starting place off the left edge, so the slide begins there
    // whatever its last frame was.
    panel->setFrame(CGRectMake(-size.width, 0, size.width, size.height));
    std::weak_ptr<ZTRRearMenuViewController> weak = shared<ZTRRearMenuViewController>();
    platform::UIView::animate(
        kSettingsSlideDuration, 0, platform::UIViewAnimationOptionCurveEaseOut,
        [panel, size] {
            panel->setHidden(false);
            panel->setFrame(CGRectMake(0, 0, size.width, size.height));
        },
        [weak](bool) {
            // Runs after the slide, since the menu is still partly visible while the panel moves
            // across it.
            if (auto self = weak.lock()) self->setMenuShown(false);
        });
}

// Mirrors settingsButtonPressed in reverse order: the menu is shown before the panel moves, so the
// slide uncovers it, and the panel is hidden only once it is off screen. The settings screen stays
// in the panel for the next visit.
void ZTRRearMenuViewController::returnFromSetting() {
    auto panel = settingView();
    if (!panel) return;
    setMenuShown(true);
    auto size = panel->frame().size;
    platform::UIView::animate(
        kSettingsSlideDuration, 0, platform::UIViewAnimationOptionCurveEaseOut,
        [panel, size] { panel->setFrame(CGRectMake(-size.width, 0, size.width, size.height)); },
        [panel](bool) { panel->setHidden(true); });
}

// The front navigation controller observes the same notification and reads the same string, so the
// menu selection and the front stack change to the same page.
void ZTRRearMenuViewController::notified3DTouchInvoked(const platform::Notification& notification) {
    auto menu = notification.object.asString();
    setMenuChange(menu ? std::optional<std::string>(*menu) : std::nullopt);
}
