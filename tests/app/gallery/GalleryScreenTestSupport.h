/*
 * Shared fixture for the gallery screen tests: it makes galleries, serves them from the test
 * server, opens screens on them and reads back what they reported to the recorded kits. A test
 * calls serveGallery with the result of photos and then open, which returns once the load is
 * answered and the first cells are laid out. The navigation stack and window are built by the
 * first open and kept for later ones, so a test can pop one gallery and open another.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/utilities/ZTRScreenLookup.h"
#include "gallery/ZTRGalleryScreens.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"
#include "tests/app/story/StoryScreenTestSupport.h"

namespace ztr::test {

// A gallery screen pushed on a navigation stack in the key window, loading
// galleries the test makes: n photos with their own pictures "p1.png"... and
// thumbnails "t1.png"..., the photo numbers in their headlines.
class GalleryScreenTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        platform::UIApplication::sharedApplication()->setDelegate(appDelegate);
        // open looks screens up by storyboard and identifier, so they must be registered before a
        // test calls it.
        ZTRGalleryScreens::registerInStoryboards();
    }
    // Undoes the set-up in reverse, with the base class last. The application lets go of the
    // delegate before the fixture's members are destroyed.
    void TearDown() override {
        platform::UIStoryboard::removeAllForTesting();
        platform::UIApplication::sharedApplication()->setDelegate(nullptr);
        ManagerTest::TearDown();
    }

    // The photo items of a made-up gallery; `captions` replaces the first captions.
    platform::Value photos(int n, const std::vector<std::string>& captions = {}) const {
        platform::Value items = platform::Value::array();
        for (int i = 1; i <= n; ++i) {
            // Photos count from 1 and captions from 0. With one caption "A" and n = 3 the captions
            // are "A", "Caption 2." and "Caption 3."; captions beyond n are ignored.
            std::string caption = static_cast<std::size_t>(i) <= captions.size() ? captions[static_cast<std::size_t>(i - 1)]
                                                                                 : platform::format("Caption %d.", i);
            platform::Value images = platform::Value::dictionary(
                {{"large", platform::Value::dictionary({{"path", server.url(platform::format("/images/p%d.png", i))}})}});
            // The second photo gets no small picture, so tests can check what a screen shows in
            // its place.
            if (i != 2)
                images.set("small", platform::Value::dictionary({{"path", server.url(platform::format("/images/t%d.png", i))}}));
            items.push(platform::Value::dictionary({{"headline", platform::format("Photo %d", i)},
                                                    {"caption", caption},
                                                    {"photoCredit", "Ana Lindqvist"},
                                                    {"images", images}}));
        }
        return items;
    }
    // Serves the gallery "slug" with those photos.
    void serveGallery(const std::string& slug, const platform::Value& items) {
        // The lead picture differs from the pictures of the photos, so a test can tell which one a
        // screen used.
        platform::Value data = json(R"({"typeName":"content_gallery","headline":"Harbor Lights",
            "topic":{"name":"Local","slug":"local"},"datePublished":{"date":"2027-01-15 06:10:00","timezone":"UTC"},
            "images":{"large":{"path":"http://img.example/lead.png"}}})");
        data.set("slug", slug);
        data.set("permalink", "https://www.ztrnews.example/pictures/" + slug);
        data.set("items", platform::Value::dictionary({{"data", items}}));
        platform::Value feed = platform::Value::dictionary(
            {{"response", platform::Value::dictionary({{"data", data}})}});
        // The slug is part of the route as well as of the data, so galleries with different slugs
        // can be served side by side.
        server.get("/api/v1/gallery/" + slug, Reply::json(platform::json::serialize(feed).value_or("")));
    }

    // The screen from its storyboard, prepared, pushed, and its load answered.
    template <class Screen, class Prepare>
    std::shared_ptr<Screen> open(const char* storyboard, const char* identifier, const std::string& slug,
                                 Prepare prepare) {
        auto screen = std::dynamic_pointer_cast<Screen>(ZTRScreenLookup::screen(storyboard, identifier));
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        // Slug and preparation come before the push, because loading the view starts the request.
        screen->setSlug(slug);
        prepare(*screen);
        if (!navigation) {
            // An empty root controller lies under the gallery, so the gallery can be popped.
            opener = std::make_shared<platform::UIViewController>();
            navigation = platform::UINavigationController::withRootViewController(opener);
            screenWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
            screenWindow->setRootViewController(navigation);
            screenWindow->makeKeyAndVisible();
            settle();
        }
        navigation->pushViewController(screen, false);
        settle();
        auto spinner = std::dynamic_pointer_cast<platform::UIActivityIndicatorView>(screen->view()->viewWithTag(10));
        // A missing spinner never meets the condition, so it fails the test like a load that
        // doesn't end. The expectation doesn't stop the test, and the screen is returned all the
        // same.
        EXPECT_TRUE(runUntil([&] { return spinner && !spinner->isAnimating(); }));
        advance(1);
        layOut(*screen);
        return screen;
    }
    // A layout pass, as the screen's next drawing makes: the pages in view are prepared.
    template <class Screen>
    static void layOut(Screen& screen) {
        // The outer view goes first, so that the collection view has its final size when it lays
        // out its cells.
        screen.view()->layoutIfNeeded();
        screen.galleryCollectionView()->layoutIfNeeded();
    }

    static std::vector<platform::KitCall> calls(const char* kit, const char* operation) {
        return platform::KitRecorder::shared()->calls(kit, operation);
    }
    static std::size_t events(const char* name) {
        std::size_t count = 0;
        // The comparison gives 1 or 0, so the sum counts the calls whose first argument is this
        // name.
        for (const auto& call : calls("InstallAttribution", "trackEvent")) count += call.arguments[0] == platform::Value(name);
        return count;
    }
    static std::vector<std::string> pageViews() {
        std::vector<std::string> names;
        for (const auto& call : calls("MarketingAnalytics", "trackState")) names.push_back(call.arguments[0].string());
        return names;
    }
    // Keeps just the name of each action, in the recorder's order; its other arguments are
    // dropped.
    static std::vector<std::string> actions() {
        std::vector<std::string> names;
        for (const auto& call : calls("MarketingAnalytics", "trackAction")) names.push_back(call.arguments[0].string());
        return names;
    }

    std::shared_ptr<StoryScreenTestAppDelegate> appDelegate = std::make_shared<StoryScreenTestAppDelegate>();
    std::shared_ptr<platform::UIViewController> opener;
    // Null until the first open, which takes that as the sign to build the stack and the window.
    std::shared_ptr<platform::UINavigationController> navigation;
    std::shared_ptr<platform::UIWindow> screenWindow;
};

}  // namespace ztr::test
