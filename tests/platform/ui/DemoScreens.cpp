#include "tests/platform/ui/DemoScreens.h"

#include "platform/text/Font.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"

using namespace platform;

namespace demo {
namespace {

const std::vector<std::string> kStories = {"Storm closes the coastal road", "Council votes on the new bridge",
                                           "Local team wins the cup"};

class StoryController : public UIViewController {
public:
    std::string headline;

    void viewDidLoad() override {
        setTitle("Story");
        auto root = view();
        auto title = std::make_shared<UILabel>(CGRectMake(10, 70, 355, 60));
        title->setTag(201);
        title->setNumberOfLines(0);
        title->setText(headline);
        root->addSubview(title);
        auto hero = std::make_shared<UIImageView>(std::make_shared<UIImage>("hero-640x480-", CGSize{320, 240}, 2));
        hero->setFrame(CGRectMake(0, 140, 375, 240));
        root->addSubview(hero);
        auto followLabel = std::make_shared<UILabel>(CGRectMake(10, 390, 200, 30));
        followLabel->setText("Follow this story");
        root->addSubview(followLabel);
        auto follow = std::make_shared<UISwitch>(CGRectMake(300, 420, 51, 31));
        follow->addTarget([](UIControl& sender) {
            demoTrace().push_back(std::string("follow ") + (static_cast<UISwitch&>(sender).isOn() ? "on" : "off"));
        }, UIControlEventValueChanged, "followChanged:");
        root->addSubview(follow);
        auto like = UIButton::buttonWithType(UIButtonType::System);
        like->setFrame(CGRectMake(10, 460, 100, 44));
        like->setTitle("Like");
        like->setTitle("Liked", UIControlStateSelected);
        like->addTarget([](UIControl& sender) {
            sender.setSelected(!sender.isSelected());
            demoTrace().push_back(sender.isSelected() ? "liked" : "unliked");
        }, UIControlEventTouchUpInside, "likePressed:");
        root->addSubview(like);
        // A swipe to the right goes back, as the app's screens do.
        std::weak_ptr<StoryController> weak = shared<StoryController>();
        auto swipe = std::make_shared<UISwipeGestureRecognizer>([weak](UIGestureRecognizer&) {
            if (auto self = weak.lock())
                if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
        });
        swipe->setDirection(UISwipeGestureRecognizerDirectionRight);
        root->addGestureRecognizer(swipe);
    }
    std::string className() const override { return "DemoStoryController"; }
};

class HomeController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    std::shared_ptr<UITableView> table;

    void viewDidLoad() override {
        setTitle("Demo News");
        auto root = view();
        auto heading = std::make_shared<UILabel>(CGRectMake(10, 64, 355, 30));
        heading->setText("Top stories");
        heading->setFont(Font::fontWithName("HelveticaNeue-Bold", 20));
        root->addSubview(heading);
        table = std::make_shared<UITableView>(CGRectMake(0, 100, 375, 567));
        table->registerCellFactory("StoryCell", [] {
            auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, "StoryCell");
            cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
            return cell;
        });
        table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(shared()));
        table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(shared()));
        root->addSubview(table);
        std::weak_ptr<HomeController> weak = shared<HomeController>();
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::withTitle("About", UIBarButtonItemStyle::Plain,
                                                                           [weak](UIBarButtonItem&) {
                                                                               if (auto self = weak.lock()) self->showAbout();
                                                                           }));
        navigationItem()->setBackBarButtonItem(UIBarButtonItem::withTitle("News"));
    }

    void showAbout() {
        auto alert = UIAlertController::alertControllerWithTitle("About", "A demo screen tree.", UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::actionWithTitle("More", UIAlertActionStyle::Default,
                                                        [](UIAlertAction&) { demoTrace().push_back("about more"); }));
        alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyle::Cancel,
                                                        [](UIAlertAction&) { demoTrace().push_back("about ok"); }));
        presentViewController(alert, true);
    }

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(kStories.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const IndexPath& ip) override {
        auto cell = tableView.dequeueReusableCellWithIdentifier("StoryCell", ip);
        cell->textLabel()->setText(kStories[static_cast<std::size_t>(ip.row)]);
        cell->detailTextLabel()->setText(ip.row == 0 ? "BREAKING" : "Updated " + std::to_string(ip.row + 1) + "h ago");
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const IndexPath&) override { return 60; }
    void didSelectRowAtIndexPath(UITableView& tableView, const IndexPath& ip) override {
        tableView.deselectRowAtIndexPath(ip, true);
        auto story = std::dynamic_pointer_cast<StoryController>(
            storyboard()->instantiateViewControllerWithIdentifier("Story"));
        story->headline = kStories[static_cast<std::size_t>(ip.row)];
        navigationController()->pushViewController(story, true);
    }
    std::string className() const override { return "DemoHomeController"; }
};

}  // namespace

std::vector<std::string>& demoTrace() {
    static std::vector<std::string> trace;
    return trace;
}

void registerDemoStoryboard() {
    UIStoryboard::registerController("Demo", "Home", [] { return std::make_shared<HomeController>(); });
    UIStoryboard::registerController("Demo", "Story", [] { return std::make_shared<StoryController>(); });
    UIStoryboard::registerController(
        "Demo", "Navigation",
        [] {
            auto home = UIStoryboard::storyboardWithName("Demo")->instantiateViewControllerWithIdentifier("Home");
            return UINavigationController::withRootViewController(home);
        },
        true);
}

std::shared_ptr<UIWindow> showDemo() {
    registerDemoStoryboard();
    demoTrace().clear();
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
    window->setRootViewController(UIStoryboard::storyboardWithName("Demo")->instantiateInitialViewController());
    window->makeKeyAndVisible();
    return window;
}

}  // namespace demo
