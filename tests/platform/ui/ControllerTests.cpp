#include <gtest/gtest.h>

#include "platform/foundation/Exception.h"
#include "platform/ui/MFMailComposeViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableViewController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

std::vector<std::string> trace;

// Writes every lifecycle callback to the trace as "<name> <callback>".
class Traced : public UIViewController {
public:
    explicit Traced(std::string name) : name(std::move(name)) {}
    std::string name;
    void viewDidLoad() override { trace.push_back(name + " viewDidLoad"); }
    void viewWillAppear(bool) override { trace.push_back(name + " viewWillAppear"); }
    void viewDidAppear(bool) override { trace.push_back(name + " viewDidAppear"); }
    void viewWillDisappear(bool) override { trace.push_back(name + " viewWillDisappear"); }
    void viewDidDisappear(bool) override { trace.push_back(name + " viewDidDisappear"); }
    void willMoveToParentViewController(UIViewController* parent) override {
        trace.push_back(name + (parent ? " willMoveToParent" : " willMoveToParent(nil)"));
    }
    void didMoveToParentViewController(UIViewController* parent) override {
        trace.push_back(name + (parent ? " didMoveToParent" : " didMoveToParent(nil)"));
    }
    void prepareForSegue(UIStoryboardSegue& segue, const Value&) override {
        trace.push_back(name + " prepareForSegue " + segue.identifier());
    }
};

class NavTrace : public UINavigationControllerDelegate {
public:
    void willShowViewController(UINavigationController&, UIViewController& c, bool) override {
        trace.push_back("nav willShow " + static_cast<Traced&>(c).name);
    }
    void didShowViewController(UINavigationController&, UIViewController& c, bool) override {
        trace.push_back("nav didShow " + static_cast<Traced&>(c).name);
    }
};

class ControllerTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        trace.clear();
    }
    void TearDown() override {
        UIStoryboard::removeAllForTesting();
        PlatformTest::TearDown();
    }
    std::shared_ptr<UIWindow> windowWith(const std::shared_ptr<UIViewController>& root) {
        auto window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        return window;
    }
    // Trace lines recorded since the last call.
    std::vector<std::string> take() {
        auto out = trace;
        trace.clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(ControllerTest, PushAndPopCallbacksArriveInThePlatformsOrder) {
    auto a = std::make_shared<Traced>("A");
    auto nav = UINavigationController::withRootViewController(a);
    auto navDelegate = std::make_shared<NavTrace>();
    nav->setDelegate(navDelegate);
    auto window = windowWith(nav);
    EXPECT_EQ(take(), (Lines{"A willMoveToParent", "A didMoveToParent", "A viewDidLoad", "A viewWillAppear",
                             "A viewDidAppear"}));

    auto b = std::make_shared<Traced>("B");
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (Lines{"B willMoveToParent", "B viewDidLoad", "A viewWillDisappear", "B viewWillAppear",
                             "nav willShow B"}));
    advance(kUITransitionDuration);
    EXPECT_EQ(take(), (Lines{"A viewDidDisappear", "B viewDidAppear", "B didMoveToParent", "nav didShow B"}));
    EXPECT_EQ(nav->topViewController(), b);

    nav->popViewControllerAnimated(true);
    advance(kUITransitionDuration);
    EXPECT_EQ(take(), (Lines{"B willMoveToParent(nil)", "B viewWillDisappear", "A viewWillAppear", "nav willShow A",
                             "B viewDidDisappear", "A viewDidAppear", "B didMoveToParent(nil)", "nav didShow A"}));
    EXPECT_EQ(b->parentViewController(), nullptr);

    // Pushing the same controller twice is the platform's error.
    nav->pushViewController(b, false);
    EXPECT_THROW(nav->pushViewController(b, false), Exception);
    take();
    // Popping to the root skips what was between without callbacks.
    auto c = std::make_shared<Traced>("C");
    nav->pushViewController(c, false);
    take();
    auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<UIViewController>>{b, c}));
    EXPECT_EQ(take(), (Lines{"B willMoveToParent(nil)", "C willMoveToParent(nil)", "C viewWillDisappear",
                             "A viewWillAppear", "nav willShow A", "C viewDidDisappear", "A viewDidAppear",
                             "B didMoveToParent(nil)", "C didMoveToParent(nil)", "nav didShow A"}));
}

TEST_F(ControllerTest, PresentAndDismissCallbacksAndCompletionsOnTheClock) {
    auto a = std::make_shared<Traced>("A");
    auto window = windowWith(a);
    take();
    auto b = std::make_shared<Traced>("B");
    bool presented = false;
    a->presentViewController(b, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear"}));
    EXPECT_FALSE(presented);
    advance(kUITransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Lines{"B viewDidAppear", "A viewDidDisappear"}));
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a);

    bool dismissed = false;
    b->dismissViewControllerAnimated(true, [&] { dismissed = true; });  // the presented one asks its presenter
    EXPECT_EQ(take(), (Lines{"B viewWillDisappear", "A viewWillAppear"}));
    advance(kUITransitionDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Lines{"B viewDidDisappear", "A viewDidAppear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);

    // Nothing presented: a dismissal changes nothing and runs no completion.
    bool ran = false;
    a->dismissViewControllerAnimated(false, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllerTest, PresentingOverAPresentedControllerFailsAsOnThePlatform) {
    auto a = std::make_shared<Traced>("A");
    auto nav = UINavigationController::withRootViewController(a);
    auto window = windowWith(nav);
    auto b = std::make_shared<Traced>("B");
    a->presentViewController(b, false);
    // A child presents through its navigation controller.
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), nav);
    take();

    auto c = std::make_shared<Traced>("C");
    bool completed = false;
    a->presentViewController(c, false, [&] { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_EQ(c->presentingViewController(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), b);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(log->contains("Warning: Attempt to present"));
    EXPECT_TRUE(log->contains("which is already presenting"));

    // The presented controller itself may present on top.
    b->presentViewController(c, false);
    EXPECT_EQ(b->presentedViewController(), c);
    // A controller whose view is in no window presents nothing.
    auto loose = std::make_shared<Traced>("Loose");
    loose->presentViewController(std::make_shared<Traced>("D"), false);
    EXPECT_TRUE(log->contains("whose view is not in the window hierarchy"));
    // Dismissing from the bottom takes the whole stack down.
    nav->dismissViewControllerAnimated(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, AlertsRunTheTappedActionAfterGoingAway) {
    auto a = std::make_shared<Traced>("A");
    auto window = windowWith(a);
    take();
    auto alert = UIAlertController::alertControllerWithTitle("Request Error", "The request timed out.",
                                                             UIAlertControllerStyle::Alert);
    std::vector<std::string> handled;
    alert->addAction(UIAlertAction::actionWithTitle("Retry", UIAlertActionStyle::Default, [&](UIAlertAction& action) {
        handled.push_back(action.title());
        // The alert is gone when the handler runs, so the presenter can present again.
        EXPECT_EQ(a->presentedViewController(), nullptr);
    }));
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyle::Cancel));
    EXPECT_THROW(alert->addAction(UIAlertAction::actionWithTitle("Close", UIAlertActionStyle::Cancel)), Exception);
    a->presentViewController(alert, false);
    // The presenter stays on screen under an alert.
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(a->appearanceState(), UIViewController::AppearanceState::Appeared);

    EXPECT_FALSE(alert->tapAction("Nope"));
    EXPECT_TRUE(alert->tapAction("Retry"));
    EXPECT_EQ(handled, Lines{"Retry"});
    EXPECT_EQ(alert->presentingViewController(), nullptr);
}

TEST_F(ControllerTest, PopoversShowOnPadsAndBecomeFullScreenOnPhones) {
    auto a = std::make_shared<Traced>("A");
    auto window = windowWith(a);
    auto panel = std::make_shared<Traced>("Panel");
    panel->setModalPresentationStyle(UIModalPresentationStyle::Popover);
    panel->popoverPresentationController()->setSourceView(a->view());
    a->presentViewController(panel, false);
    EXPECT_EQ(panel->presentationStyleInUse(), UIModalPresentationStyle::FullScreen);
    EXPECT_EQ(a->appearanceState(), UIViewController::AppearanceState::Disappeared);
    a->dismissViewControllerAnimated(false);

    UIDevice::configure(UIUserInterfaceIdiom::Pad);
    auto window2 = windowWith(a);
    auto sheet = std::make_shared<Traced>("Sheet");
    sheet->setModalPresentationStyle(UIModalPresentationStyle::Popover);
    EXPECT_THROW(a->presentViewController(sheet, false), Exception);  // no source view or bar button item
    auto anchored = std::make_shared<Traced>("Anchored");
    anchored->setModalPresentationStyle(UIModalPresentationStyle::Popover);
    anchored->popoverPresentationController()->setSourceView(a->view());
    anchored->popoverPresentationController()->setPermittedArrowDirections(UIPopoverArrowDirectionUp);
    a->presentViewController(anchored, false);
    EXPECT_EQ(anchored->presentationStyleInUse(), UIModalPresentationStyle::Popover);
    EXPECT_EQ(a->appearanceState(), UIViewController::AppearanceState::Appeared);  // the presenter stays visible
    EXPECT_TRUE(anchored->popoverPresentationController()->dismissByTappingOutside());
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, StoryboardsBuildByIdentifierAndRunSegues) {
    UIStoryboard::registerController("Main", "Menu", [] { return std::make_shared<Traced>("Menu"); }, true);
    UIStoryboard::registerController("Main", "Child", [] { return std::make_shared<Traced>("Child"); });
    UIStoryboard::registerController("Main", "Detail", [] { return std::make_shared<Traced>("Detail"); });
    UIStoryboard::registerSegue("Main", "Menu", "ContainerSegue", {"Child", UIStoryboardSegueKind::Embed, false, 0, {}});
    UIStoryboard::registerSegue("Main", "Menu", "DetailSegue", {"Detail", UIStoryboardSegueKind::Modal, false, 0, {}});
    int customRuns = 0;
    struct Empty : UIStoryboardSegue {
        using UIStoryboardSegue::UIStoryboardSegue;
        int* runs = nullptr;
        void perform() override { ++*runs; }
    };
    UIStoryboard::registerSegue("Main", "Menu", "EmptySegue",
                                {"Detail", UIStoryboardSegueKind::Custom, true, 0,
                                 [&](const std::string& id, const auto& source, const auto& destination) {
                                     auto s = std::make_shared<Empty>(id, source, destination);
                                     s->runs = &customRuns;
                                     return s;
                                 }});

    auto storyboard = UIStoryboard::storyboardWithName("Main");
    EXPECT_THROW(UIStoryboard::storyboardWithName("Nowhere"), Exception);
    EXPECT_THROW(storyboard->instantiateViewControllerWithIdentifier("Missing"), Exception);
    auto menu = std::dynamic_pointer_cast<Traced>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->storyboardIdentifier(), "Menu");

    // The embed segue runs while the view loads, before viewDidLoad.
    auto window = windowWith(menu);
    EXPECT_EQ(take(), (Lines{"Menu prepareForSegue ContainerSegue", "Child willMoveToParent", "Child viewDidLoad",
                             "Child didMoveToParent", "Menu viewDidLoad", "Menu viewWillAppear", "Child viewWillAppear",
                             "Menu viewDidAppear", "Child viewDidAppear"}));
    ASSERT_EQ(menu->childViewControllers().size(), 1u);

    menu->performSegueWithIdentifier("EmptySegue");
    EXPECT_EQ(customRuns, 1);
    EXPECT_EQ(menu->presentedViewController(), nullptr);
    menu->performSegueWithIdentifier("DetailSegue");
    EXPECT_TRUE(std::dynamic_pointer_cast<Traced>(menu->presentedViewController()));
    EXPECT_THROW(menu->performSegueWithIdentifier("NoSuchSegue"), Exception);
}

TEST_F(ControllerTest, ChildTransitionsSwapViewsInOrder) {
    auto parent = std::make_shared<Traced>("P");
    auto window = windowWith(parent);
    auto first = std::make_shared<Traced>("One");
    parent->addChildViewController(first);
    parent->view()->addSubview(first->view());  // a child added to a visible parent appears
    first->didMoveToParentViewController(parent.get());
    auto second = std::make_shared<Traced>("Two");
    parent->addChildViewController(second);
    take();
    bool completed = false;
    parent->transitionFromViewController(first, second, 0.1, UIViewAnimationOptionTransitionCrossDissolve, {},
                                         [&](bool) { completed = true; });
    EXPECT_EQ(take(), (Lines{"Two viewDidLoad", "One viewWillDisappear", "Two viewWillAppear"}));
    advance(0.1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(take(), (Lines{"One viewDidDisappear", "Two viewDidAppear"}));
    EXPECT_FALSE(first->view()->superview());
    EXPECT_EQ(second->view()->superview(), parent->view());
}

TEST_F(ControllerTest, TabsForwardAppearanceToTheSelectedTabOnly) {
    auto news = std::make_shared<Traced>("News");
    auto shows = std::make_shared<Traced>("Shows");
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({news, shows});
    auto window = windowWith(tabs);
    EXPECT_EQ(take(), (Lines{"News willMoveToParent", "News didMoveToParent", "Shows willMoveToParent",
                             "Shows didMoveToParent", "News viewDidLoad", "News viewWillAppear", "News viewDidAppear"}));
    struct Guard : UITabBarControllerDelegate {
        std::optional<bool> shouldSelectViewController(UITabBarController&, UIViewController& c) override {
            return static_cast<Traced&>(c).name != "Locked";
        }
    };
    auto guard = std::make_shared<Guard>();
    tabs->setDelegate(guard);
    EXPECT_TRUE(tabs->selectTab(1));
    EXPECT_EQ(take(), (Lines{"News viewWillDisappear", "Shows viewDidLoad", "Shows viewWillAppear",
                             "News viewDidDisappear", "Shows viewDidAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), shows);
    auto locked = std::make_shared<Traced>("Locked");
    tabs->setViewControllers({news, shows, locked});
    EXPECT_EQ(tabs->selectedViewController(), shows);  // the selection stays where it was
    take();
    EXPECT_FALSE(tabs->selectTab(2));
    EXPECT_TRUE(take().empty());
}

TEST_F(ControllerTest, StaticTablesAndTheMailComposer) {
    class Settings : public UITableViewController, public MFMailComposeViewControllerDelegate {
    public:
        std::vector<std::string> results;
        void didFinishWithResult(MFMailComposeViewController& mail, MFMailComposeResult result, ErrorPtr) override {
            results.push_back(std::to_string(static_cast<int>(result)));
            mail.dismissViewControllerAnimated(false);
        }
        std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const IndexPath& ip) override {
            auto cell = UITableViewController::cellForRowAtIndexPath(table, ip);  // the storyboard's cell
            cell->setAccessoryType(ip.row == 0 ? UITableViewCellAccessoryType::Checkmark : UITableViewCellAccessoryType::None);
            return cell;
        }
    };
    auto settings = std::make_shared<Settings>();
    auto row = [](const std::string& text) {
        auto cell = std::make_shared<UITableViewCell>();
        cell->textLabel()->setText(text);
        return cell;
    };
    settings->setStaticSections({{"START PAGE", "", {row("News"), row("Shows"), row("Live")}, {}},
                                 {"", "", {row("Feedback")}, {60}}});
    auto window = windowWith(settings);
    auto table = settings->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->accessoryType(), UITableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).size.height, 60);
    EXPECT_TRUE(table->headerViewForSection(0));

    EXPECT_FALSE(MFMailComposeViewController::canSendMail());  // no mail account unless a test says so
    MFMailComposeViewController::setCanSendMail(true);
    auto mail = std::make_shared<MFMailComposeViewController>();
    mail->setMailComposeDelegate(std::dynamic_pointer_cast<MFMailComposeViewControllerDelegate>(settings->shared()));
    mail->setSubject("ZTR News Feedback v 4.2");
    mail->setToRecipients({"feedback@example.com"});
    settings->presentViewController(mail, false);
    mail->finish(MFMailComposeResult::Sent);
    EXPECT_EQ(settings->results, (Lines{"2"}));
    EXPECT_EQ(settings->presentedViewController(), nullptr);
}
