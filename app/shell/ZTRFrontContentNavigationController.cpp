/*
 * Decides what the front panel's stack holds. viewDidLoad loads the user's start page, and the
 * quick action notification later runs the same loadStartPage with the page name it carries; that
 * method first pops to the root, so start screens do not pile up. Swipes take another path:
 * gestureRecognizerShouldBegin admits them by menu position and top screen, and swipeleftRight
 * passes the direction on to the menu delegate. The direction method puts a given screen on the
 * stack with a backward or forward motion.
 */
#include "shell/ZTRFrontContentNavigationController.h"

#include <algorithm>

#include "common/utilities/ZTRWindowPresentations.h"
#include "main/ZTRUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIView.h"
#include "shell/ZTRShellScreens.h"

using platform::UIViewControllerPtr;

namespace {

struct FrontFirstShow {
    const char* show;
    const char* subSection;
};

// showFirstPage joins the two columns with a hyphen, so the show text must equal the user's entry
// exactly.
constexpr FrontFirstShow kFrontFirstShows[] = {
    {"ZTR Night Desk", "Latest Clips"}, {"ZTR Sun Row", "Latest Clips"},   {"Quorrel Report", "This Week"},
    {"Capitol Table", "Latest Clips"},  {"Verandah Hour", "Latest Clips"}, {"Dossary Files", "This Week"},
};

// The screens on which a horizontal swipe pages through the sections.
constexpr std::pair<const char*, const char*> kFrontPagingScreens[] = {
    {"ZTRNews", "News"},           {"ZTRNews_iPad", "News_iPad"},
    {"ZTRNews", "Popular"},        {"ZTRNews_iPad", "Popular_iPad"},
    {"ZTRVideos", "NewsVideos"},   {"ZTRVideos_iPad", "NewsVideos_iPad"},
    {"ZTRPhotos", "NewsPhotos"},   {"ZTRPhotos_iPad", "NewsPhotos_iPad"},
    {"ZTRDeepStory", "NewsInDepth"}, {"ZTRDeepStory_iPad", "NewsInDepth_iPad"},
    {"ZTRShow", "ZTRShow"},
};

// Turns a value that is not a string into nullopt, which loadStartPage treats as a request for the
// news door.
std::optional<std::string> frontStringOf(const platform::Value& value) {
    if (auto s = value.asString()) return *s;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<ZTRFrontContentNavigationController> ZTRFrontContentNavigationController::make() {
    return withRootViewController<ZTRFrontContentNavigationController>(std::make_shared<ZTRFrontRootViewController>());
}

void ZTRFrontContentNavigationController::viewDidLoad() {
    UINavigationController::viewDidLoad();
    // The recognizers are kept in swipes_ and own their closures, so a strong capture would form a
    // cycle and keep this controller alive.
    std::weak_ptr<ZTRFrontContentNavigationController> weak = shared<ZTRFrontContentNavigationController>();
    quickActionObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kThreeDTouchInvokedNotification, {}, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) self->notified3DTouchInvoked(notification);
        });
    loadStartPage(frontStringOf(ZTRUser::sharedUser()->startPage()));
    // One recognizer is made per direction because swipeleftRight reads the direction back from
    // the recognizer that fired, not from the movement itself.
    for (unsigned direction : {platform::UISwipeGestureRecognizerDirectionLeft,
                               platform::UISwipeGestureRecognizerDirectionRight}) {
        auto swipe = std::make_shared<platform::UISwipeGestureRecognizer>(
            [weak](platform::UIGestureRecognizer& recognizer) {
                if (auto self = weak.lock()) self->swipeleftRight(recognizer);
            },
            "swipeleftRight:");
        swipe->setDirection(direction);
        swipe->setDelegate(shared<ZTRFrontContentNavigationController>());
        view()->addGestureRecognizer(swipe);
        swipes_.push_back(swipe);
    }
}

// Only "Shows" and "Live" are told apart. "Shows" returns early with the show screen; any other
// value, nullopt included, gets the news door, and "Live" also schedules the live screen over that
// door.
void ZTRFrontContentNavigationController::loadStartPage(const std::optional<std::string>& page) {
    // Holds a strong reference until the method returns, so that dismissing and popping screens
    // below cannot destroy this object halfway through.
    auto keep = shared();
    bool phone = platform::UIDevice::currentDevice()->isPhone();
    auto top = topViewController();
    bool liveOnTop = ZTRShellScreens::madeFrom(top.get(), "ZTRLivestream", "LivestreamVC");
    // Has to run before the pop, which changes the top screen. It applies only when the top screen
    // presents something and is not itself the visible one, and it is skipped for a top screen
    // made from LivestreamVC.
    if (!liveOnTop && top && top != visibleViewController() && top->presentedViewController())
        top->dismissViewControllerAnimated(false);
    popToRootViewControllerAnimated(false);

    if (page == "Shows") {
        auto show = phone ? ZTRShellScreens::instantiate("ZTRShow", "ZTRShow")
                          : ZTRShellScreens::instantiate("ZTRShow_iPad", "ZTRShow_iPad");
        // The pop has already happened, so a show screen that can't be made leaves the stack at
        // its root.
        if (!show) return;
        (phone ? rootShowVC_ : rootShowVC_ipad_) = show;
        // Passes the opening menu item before the push. showFirstPage may give nullopt, and a
        // screen that is not a ZTRShowStartPage is pushed without it.
        if (auto start = std::dynamic_pointer_cast<ZTRShowStartPage>(show)) start->setShowMenuItem(showFirstPage());
        pushViewController(show, false);
        return;
    }

    menuItem_ = "Latest";
    menuType_ = "News";
    auto door = phone ? ZTRShellScreens::instantiate("ZTRNews", "News")
                      : ZTRShellScreens::instantiate("ZTRNews_iPad", "News_iPad");
    if (door) {
        (phone ? rootVC_ : rootVC_ipad_) = door;
        // The cast asks whether the door accepts link parameters; one that does not is still
        // pushed, just without them.
        if (auto parameters = std::dynamic_pointer_cast<ZTRLinkDestination>(door)) {
            parameters->setNewsType("feature");
            parameters->setDoorType("latest");
            parameters->setBackString("Latest");
        }
        pushViewController(door, false);
    }
    // While the deep-linking flag is set, "Live" stops at the news door, so the link's own screen
    // is not covered.
    if (!platform::UserDefaults::standard()->boolForKey(kIsDeeplinkingKey) && page == "Live") scheduleLiveAutoOpen();
}

void ZTRFrontContentNavigationController::scheduleLiveAutoOpen() {
    std::weak_ptr<ZTRFrontContentNavigationController> weak = shared<ZTRFrontContentNavigationController>();
    auto defaults = platform::UserDefaults::standard();
    // The block holds the controller weakly, so a pending delay does not prolong its life, and the
    // live screen is made only once the delay has passed and the flag has been read again.
    platform::DispatchQueue::main()->after(kLiveAutoOpenDelay, [weak, defaults] {
        auto self = weak.lock();
        // A link from outside that arrived meanwhile keeps the live screen away.
        if (!self || defaults->boolForKey(kIsDeeplinkingKey)) return;
        auto live = platform::UIDevice::currentDevice()->isPhone()
                        ? ZTRShellScreens::instantiate("ZTRLivestream", "LivestreamVC")
                        : ZTRShellScreens::instantiate("ZTRLivestream_iPad", "Livestream_iPad");
        if (!live) return;
        // After the launch interstitial, when one is up.
        ZTRWindowPresentations::present([weak]() -> platform::UIViewControllerPtr { return weak.lock(); },
                                        [live](const platform::UIViewControllerPtr& front) {
                                            front->presentViewController(live, true);
                                        });
    });
}

// Looks at the first entry only. "Quorrel Report" gives "Quorrel Report-This Week"; a section that
// is not an array or is empty, a first entry that is not a string, or a show not in the table
// gives nullopt.
std::optional<std::string> ZTRFrontContentNavigationController::showFirstPage() {
    auto shows = ZTRUser::sharedUser()->showsSection();
    if (!shows.isArray() || shows.count() == 0) return std::nullopt;
    auto first = frontStringOf(shows[std::size_t{0}]);
    if (!first) return std::nullopt;
    for (const auto& entry : kFrontFirstShows)
        if (*first == entry.show) return platform::format("%@-%@", *first, entry.subSection);
    return std::nullopt;
}

// The notification's object carries the page name, so a quick action rebuilds the stack just as
// the first load built it.
void ZTRFrontContentNavigationController::notified3DTouchInvoked(const platform::Notification& notification) {
    loadStartPage(frontStringOf(notification.object));
}

void ZTRFrontContentNavigationController::swipeleftRight(platform::UIGestureRecognizer& recognizer) {
    auto delegate = menuArrayDelegate();
    // An unset menuType_ differs from both names, so it stops the swipe too.
    if (!delegate || (menuType_ != "News" && menuType_ != "Shows")) return;
    auto swipe = dynamic_cast<platform::UISwipeGestureRecognizer*>(&recognizer);
    if (!swipe) return;
    // A swipe to the right asks for the previous section (mode 0), one to the left for the next
    // (mode 1).
    if (swipe->direction() == platform::UISwipeGestureRecognizerDirectionRight) {
        delegate->showControllerWithSwipeMode(0);
    } else if (swipe->direction() == platform::UISwipeGestureRecognizerDirectionLeft) {
        delegate->showControllerWithSwipeMode(1);
    }
}

// Takes the same numbers as the swipe modes: 0 moves back, 1 moves forward. Another number only
// pops to the root.
void ZTRFrontContentNavigationController::direction(unsigned long direction, const UIViewControllerPtr& viewController) {
    if (!viewController) return;
    popToRootViewControllerAnimated(false);
    if (direction == 0) {
        // The new screen goes just under the top one, so that the animated pop uncovers it with a
        // backward motion: a stack of A becomes B, A, and the pop ends on B. The conditional
        // offset avoids stepping before the start of an empty stack.
        auto stack = viewControllers();
        stack.insert(stack.end() - (stack.empty() ? 0 : 1), viewController);
        setViewControllers(stack, false);
        popViewControllerAnimated(true);
    } else if (direction == 1) {
        pushViewController(viewController, true);
    }
}

// The menu position is checked first: at FrontViewPositionRight no swipe begins, whatever screen
// is on top. A delegate that gives no position compares unequal and leaves the decision to the
// screen table.
std::optional<bool> ZTRFrontContentNavigationController::gestureRecognizerShouldBegin(platform::UIGestureRecognizer&) {
    if (auto delegate = menuArrayDelegate())
        if (delegate->contentViewPosition() == platform::FrontViewPositionRight) return false;
    auto top = topViewController();
    return std::any_of(std::begin(kFrontPagingScreens), std::end(kFrontPagingScreens), [&](const auto& scene) {
        return ZTRShellScreens::madeFrom(top.get(), scene.first, scene.second);
    });
}

// Asks the top of the stack, not a screen presented over it; the base class answers only when the
// stack is empty. supportedInterfaceOrientations follows the same rule.
bool ZTRFrontContentNavigationController::shouldAutorotate() const {
    auto top = topViewController();
    return top ? top->shouldAutorotate() : UINavigationController::shouldAutorotate();
}

unsigned ZTRFrontContentNavigationController::supportedInterfaceOrientations() const {
    auto top = topViewController();
    return top ? top->supportedInterfaceOrientations() : UINavigationController::supportedInterfaceOrientations();
}

void ZTRFrontRootViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    setTitle("ZTR News");
    // The button item belongs to this controller's navigation item, so its action must not own the
    // controller. The reveal container is looked up at each press, and without one the press does
    // nothing.
    std::weak_ptr<UIViewController> weak = shared();
    navigationItem()->setLeftBarButtonItem(platform::UIBarButtonItem::withTitle(
        "Menu", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            if (auto self = weak.lock())
                if (auto reveal = platform::RevealViewController::revealViewController(self)) reveal->revealToggle();
        },
        "revealToggle:"));
}
