/*
 * Builds the show page, styles the navigation bar from the show's parameters and slides the
 * section menu in and out. The parameters must be in place before the segues and viewDidLoad run,
 * since those pass them on to the menu and the container. The two child controllers arrive through
 * prepareForSegue and are held weakly, so their users test them for null. Whether the menu is open
 * is recorded in the tag of the right bar button, which both the tap handler and revealToggle use.
 */
#include "shows/ZTRShowMainViewController.h"

#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITableView.h"
#include "shows/ZTRShowContainerViewController.h"
#include "shows/ZTRShowParameters.h"
#include "shows/ZTRShowsSubMenuViewController.h"

using platform::Value;

// Replaces the whole parameter dictionary. With no menu item an empty Value is looked up, which
// matches no row and gives an empty dictionary. The item is passed on without lookupKey, so it has
// to be spelt as a row key.
void ZTRShowMainViewController::setShowMenuItem(const std::optional<std::string>& menuItem) {
    showParameters_ = ZTRShowParameters::getShowParameter_iPhone(menuItem ? Value(*menuItem) : Value());
}

unsigned ZTRShowMainViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRShowMainViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    // The format area begins 64 points down and loses the same 64 from its height, so it still
    // ends at the bottom edge: a screen 667 points high gives a height of 603.
    auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 64, bounds.size.width, bounds.size.height - 64));
    container->setTag(kContainerViewTag);
    root->addSubview(container);
    // Starts closed: hidden and above the format area.
    subMenuContainer_ = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, bounds.size.width, 0));
    subMenuContainer_->setTag(kSubMenuContainerTag);
    subMenuContainer_->setHidden(true);
    // Added after the format container, so the drop-down is drawn over it.
    root->addSubview(subMenuContainer_);
    // The controller owns the buttons and the buttons keep these closures. A strong capture would
    // form a cycle and the page would never be freed.
    std::weak_ptr<ZTRShowMainViewController> weak = shared<ZTRShowMainViewController>();
    sidebarMenuButton_ = platform::UIBarButtonItem::withImage(
        platform::UIImage::imageNamed(ZTRShowScreens::kMenuImage), platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock()) self->revealToggle();
        },
        "revealToggle:");
    sidebarMenuButton_->setTitle("Menu");
    showHideButton_ = platform::UIBarButtonItem::withImage(
        platform::UIImage::imageNamed("caret-down-30x30-"), platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem& button) {
            if (auto self = weak.lock()) self->showHideButtonTapped(button);
        },
        "showHideButtonTapped:");
    showHideButton_->setTitle("Sections");
    // The tag is the menu's open or closed state. showHideButtonTapped does nothing for any other
    // tag, so it has to be set before the first tap.
    showHideButton_->setTag(kSubMenuClosedTag);
    navigationItem()->setLeftBarButtonItem(sidebarMenuButton_);
    navigationItem()->setRightBarButtonItem(showHideButton_);
    setView(root);
}

void ZTRShowMainViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value&) {
    if (segue.identifier() == "embedShowContainer") {
        // A destination of another type makes the cast give null, and containerVC() then returns
        // null as well.
        containerVC_ = std::dynamic_pointer_cast<ZTRShowContainerViewController>(segue.destinationViewController());
    } else if (segue.identifier() == "showHideShowsSubMenu") {
        auto menu = std::dynamic_pointer_cast<ZTRShowsSubMenuViewController>(segue.destinationViewController());
        // The menu gets the parameters as they stand at the time of the segue; a later
        // setShowParameters on this page does not reach it.
        if (menu) menu->setShowParameters(showParameters_);
        showsSubMenuViewController_ = menu;
    }
}

void ZTRShowMainViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // The loop walks a local list, so taking views off the bar does not disturb the iteration.
        // It clears image views left on the bar, matching the exact class name.
        auto subviews = bar->subviews();
        for (const auto& subview : subviews)
            if (subview->className() == "UIImageView") subview->removeFromSuperview();
    }
    logoHeaderView_ = std::make_shared<platform::UIImageView>(ZTRShowScreens::image(showParameters_, "showLogoHeader"));
    long width = ZTRShowScreens::screenWidth();
    // The logo's left edge depends on the screen width: 97 at 414 points, 77 at 375 and 50
    // otherwise. A width not listed also keeps the insets set in the header.
    platform::CGPoint origin{50, 5};
    if (width == 414) {
        sidebarMenuImageInsets_ = {0, -20, 0, 29};
        origin = {97, 5};
    } else if (width == 375) {
        sidebarMenuImageInsets_ = {0, -16, 0, 26};
        origin = {77, 5};
    } else if (width == 320) {
        sidebarMenuImageInsets_ = {0, -18, 0, 26};
    }
    auto logoFrame = logoHeaderView_->bounds();
    logoHeaderView_->setFrame(platform::CGRectMake(origin.x, origin.y, logoFrame.size.width, logoFrame.size.height));
    auto container = containerVC();
    // twitterHandle is present just for the social rows, so on these two widths the other sections
    // let the container take the page's whole frame.
    if ((width == 414 || width == 375) && showParameters_["twitterHandle"].isNone() && container)
        container->view()->setFrame(view()->frame());
    logoHeaderView_->setTag(kLogoTag);
    // The parameters go in before swapViewControllers is called at the end, so the container
    // already has them when it is told which format to show.
    if (container) container->setShowParameters(showParameters_);
    if (auto menu = showsSubMenuViewController()) {
        auto frame = menu->view()->frame();
        menu->view()->setFrame(platform::CGRectMake(frame.origin.x, frame.origin.y, view()->frame().size.width,
                                                    frame.size.height));
    }
    if (container) container->swapViewControllers(showParameters_["showFormat"]);
}

// The bar belongs to the navigation controller and is shared with other pages, so its look is
// applied again at each appearance and not just once after loading.
void ZTRShowMainViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setTintColor(platform::UIColor::whiteColor());
        long width = ZTRShowScreens::screenWidth();
        // Width 320 takes the "5" picture and 414 the "6Plus" one; 375 and any other width fall
        // through to the plain key.
        const char* key = width == 320 ? "showHeaderBackground5" : width == 414 ? "showHeaderBackground6Plus"
                                                                                : "showHeaderBackground";
        bar->setBackgroundImage(ZTRShowScreens::image(showParameters_, key), platform::UIBarMetrics::Default);
        // A one-point image takes the place of the bar's default shadow line.
        bar->setShadowImage(platform::UIImage::imageWithSize({1, 1}, 1, "empty"));
        bar->setTranslucent(false);
        bar->setBarTintColor(ZTRShowScreens::color(showParameters_, "showColor"));
    }
    navigationItem()->setTitleView(logoHeaderView_);
}

// Opens or closes the drop-down according to the button's tag. The height follows from the number
// of sub-menu titles: five titles give 5 * 41 = 205 points, so the box travels between y = -205
// when closed and y = 0 when open.
void ZTRShowMainViewController::showHideButtonTapped(platform::UIBarButtonItem& button) {
    double h = kSubMenuRowHeight * static_cast<double>(ZTRShowScreens::count(showParameters_["showSubMenu"]));
    auto container = containerVC();
    auto box = subMenuContainer_;
    // Leaves before the tag is touched, so the recorded state stays in step with the screen when
    // there is no box to move.
    if (!box) return;
    double width = box->frame().size.width;
    const double top = 0;
    auto overlay = std::make_shared<platform::UIView>(container ? container->view()->frame() : view()->bounds());
    overlay->setTag(ZTRShowContainerViewController::kOverlayTag);
    if (button.tag() == kSubMenuClosedTag) {
        // The tag flips before the animation starts, so a second tap during the slide takes the
        // closing branch.
        button.setTag(kSubMenuOpenTag);
        auto table = box->viewWithTag(ZTRShowsSubMenuViewController::kTableTag);
        std::weak_ptr<ZTRShowMainViewController> weak = shared<ZTRShowMainViewController>();
        // This first animation has no duration. It puts the still hidden box just above its open
        // place at full height, and the visible slide is started from its completion, so the slide
        // begins from there and not from the zero-height frame of loadView.
        platform::UIView::animate(
            0, 0, 0,
            [box, table, width, h, top] {
                box->setFrame(platform::CGRectMake(0, top - h, width, h));
                if (table) table->setFrame(platform::CGRectMake(0, 0, width, h));
            },
            [weak, box, table, width, h, top, overlay](bool) {
                // The page may be gone by the time the completion runs; the box then simply stays
                // hidden.
                auto self = weak.lock();
                if (!self) return;
                box->setHidden(false);
                if (table) table->setFrame(platform::CGRectMake(0, 0, width, h));
                if (auto menu = self->showsSubMenuViewController()) menu->view()->setFrame(platform::CGRectMake(0, 0, width, h));
                if (auto container = self->containerVC())
                    container->addOverlay(overlay, ZTRShowScreens::color(self->showParameters_, "showFadeColor"));
                auto button = self->showHideButton_;
                platform::UIView::animate(0.4, 0, platform::UIViewAnimationOptionCurveEaseOut, [button, box, width, h, top] {
                    button->setImage(platform::UIImage::imageNamed("caret-up-30x30-"));
                    box->setFrame(platform::CGRectMake(0, top, width, h));
                });
            });
    } else if (button.tag() == kSubMenuOpenTag) {
        button.setTag(kSubMenuClosedTag);
        // The overlay goes at once, while the box waits 0.1 seconds and then takes 0.4 to slide
        // up.
        if (container) container->removeOverlay();
        auto barButton = showHideButton_;
        platform::UIView::animate(
            0.4, 0.1, platform::UIViewAnimationOptionCurveEaseOut,
            [barButton, box, width, h, top] {
                barButton->setImage(platform::UIImage::imageNamed("caret-down-30x30-"));
                box->setFrame(platform::CGRectMake(0, top - h, width, h));
            },
            [box](bool) { box->setHidden(true); });
    }
}

// Setting the open tag first forces the closing branch, whatever the state was, so the drop-down
// is told to close before the side menu moves. On a menu already closed this just moves the hidden
// box to its closed place again. It needs the button that loadView creates.
void ZTRShowMainViewController::revealToggle() {
    showHideButton_->setTag(kSubMenuOpenTag);
    showHideButtonTapped(*showHideButton_);
    if (auto reveal = platform::RevealViewController::revealViewController(this)) reveal->revealToggle();
}
