#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZTRFeedDetailBaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "story/web/ZTRWebContentView.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"
#include "trackers/ZTRTrackingUtility.h"

namespace ztr::test {

// The app delegate of the story screen tests: it holds the install-attribution tracker.
class StoryScreenTestAppDelegate : public platform::UIApplicationDelegate, public ZTRKochavaTrackerHolder {
public:
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const override { return tracker; }
    std::shared_ptr<platform::InstallAttributionTracker> tracker = std::make_shared<platform::InstallAttributionTracker>();
};

// A story screen test: the story screens and the in-app browser registered,
// a key window whose root is a navigation controller over a plain door
// screen, the feed server serving pictures and native-ad images, and the
// ad kit answering native ads with a picture from that server.
class StoryScreenTest : public ManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // tests/fixtures/app/story/<name> with "SERVER" standing for the feed server's address.
    std::string storyFixture(const std::string& name) const;
    platform::Value storyFeed(const std::string& name) const;
    // Serves a feed at a path (any query).
    void serve(const std::string& path, const platform::Value& feed);

    // A screen of "ZTRNews" made from the storyboard, pushed on the door
    // (inputs set by `prepare` first), once its first answer is in.
    template <class Screen, class Prepare>
    std::shared_ptr<Screen> push(const std::string& identifier, Prepare prepare) {
        auto screen = std::dynamic_pointer_cast<Screen>(instantiate(identifier));
        if (!screen) return nullptr;
        prepare(*screen);
        navigation->pushViewController(screen, false);
        waitForFirstAnswer(*screen);
        settleLoads();
        return screen;
    }
    std::shared_ptr<platform::UIViewController> instantiate(const std::string& identifier);
    // Runs the main queue until the screen's spinner stopped (its manager answered).
    void waitForFirstAnswer(ZTRFeedDetailBaseViewController& screen);
    // Runs the main queue until no request, native ad or ad picture is outstanding.
    void settleLoads();

    // Recorded calls of a kit.
    static std::vector<platform::KitCall> calls(const char* kit, const char* operation);
    // The page views sent, in order.
    static std::vector<std::string> pageViews();
    static std::size_t readEvents();
    // The alert the screen presents, after its animation.
    std::shared_ptr<platform::UIAlertController> presentedAlert(const std::shared_ptr<platform::UIViewController>& by);
    std::string renderedScreen();
    // The document the body view loaded last ("" when none).
    static std::string loadedPage(ZTRWebContentView& body);

    std::shared_ptr<StoryScreenTestAppDelegate> appDelegate = std::make_shared<StoryScreenTestAppDelegate>();
    std::shared_ptr<platform::UIViewController> door;
    std::shared_ptr<platform::UINavigationController> navigation;
    std::string image;
};

}  // namespace ztr::test
