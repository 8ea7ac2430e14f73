/*
 * Checks three pieces of base screen behaviour: loading an asset by content type and slug, what a
 * door screen does to the navigation bar as it appears and disappears, and adding or removing a
 * child controller. Loads go through the fixture's getAsset, which returns a shared answer that
 * the completion fills in, so a test can look at it at once or run the loop until its call count
 * rises. The door and child tests send no request of their own and rely on small recording
 * subclasses instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/UIViewController_ZTRUIViewController.h"
#include "base/ZTRBaseViewController.h"
#include "base/ZTRDoorBaseViewController.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// The count starts at 0 so a test can tell a completion that has not run from one that ran with
// none values.
struct BaseScreenAnswer {
    int calls = 0;
    Value item;
    Value context;
    platform::ErrorPtr error;
};

class BaseViewControllerTest : public ManagerTest {
protected:
    // Starts the load and returns without waiting. The completion captures the shared pointer by
    // value, so an answer arriving after the test has let go of it still writes to live memory.
    std::shared_ptr<BaseScreenAnswer> getAsset(const Value& typeName, const Value& slug) {
        auto answer = std::make_shared<BaseScreenAnswer>();
        ZTRBaseViewController::getAssetWithContentType(typeName, slug,
                                                       [answer](const Value& item, const Value& context,
                                                                const platform::ErrorPtr& error) {
                                                           // Counted rather than flagged, so a second delivery
                                                           // would show up as 2.
                                                           ++answer->calls;
                                                           answer->item = item;
                                                           answer->context = context;
                                                           answer->error = error;
                                                       });
        return answer;
    }
};

class BaseScreenTestDoor : public ZTRDoorBaseViewController {
public:
    // Does not call the base method, so the door's request to restyle is recorded but not carried
    // out.
    void updateNavigationBar(bool force) override { forces.push_back(force); }
    std::vector<bool> forces;
};

// Records the order of its child callbacks.
class BaseScreenTestChild : public platform::UIViewController {
public:
    void willMoveToParentViewController(platform::UIViewController* parent) override {
        events.push_back(parent ? "will move to parent" : "will move to none");
    }
    void didMoveToParentViewController(platform::UIViewController* parent) override {
        // The superview is read during the callback, so the text tells whether the view was in the
        // hierarchy at that moment, not at the end of the operation.
        events.push_back(std::string(parent ? "did move to parent" : "did move to none") +
                         (view()->superview() ? " (view in place)" : " (view out)"));
    }
    std::vector<std::string> events;
};

std::size_t baseScreenTitleImages(const std::shared_ptr<platform::UINavigationBar>& bar) {
    std::size_t count = 0;
    // Adds 1 for each match and 0 otherwise. Only direct subviews with exactly this class name
    // count.
    for (const auto& view : bar->subviews()) count += view->className() == "UIImageView";
    return count;
}

}  // namespace

TEST_F(BaseViewControllerTest, TypesOutsideTheTableFailAtOnceWithoutARequest) {
    // The last value differs from the known "content_article" only in its capitals, so the lookup
    // has to be case sensitive.
    for (const Value& typeName : {Value("content_show"), Value(""), Value(), Value("Content_Article")}) {
        // Without this, an entry logged for an earlier type could satisfy the "[ERROR]" check
        // below.
        log->clear();
        auto answer = getAsset(typeName, Value("harbor-footbridge-n1001"));
        // Delivered before the call returned.
        ASSERT_EQ(answer->calls, 1) << typeName.description();
        std::string message = "No such cintent type: " + typeName.description();
        // Must stop the test on failure, because the next lines dereference the error.
        ASSERT_TRUE(answer->error);
        EXPECT_EQ(answer->error->code(), -103);
        EXPECT_EQ(answer->error->domain(), "com.ztrnews.app");
        EXPECT_EQ(answer->error->userInfo(), Value::dictionary({{"description", Value(message)}}));
        EXPECT_TRUE(answer->item.isNone());
        EXPECT_TRUE(answer->context.isNone());
        EXPECT_TRUE(log->contains("[ERROR]")) << message;
        EXPECT_TRUE(log->contains(message));
    }
    // Gives a late request the chance to appear before the list is declared empty.
    settle();
    EXPECT_TRUE(targets().empty());
}

TEST_F(BaseViewControllerTest, AKnownTypeLoadsThroughItsManagerAndHandsOnItsContext) {
    server.get("/api/v1/article/harbor-footbridge-n1001",
               Reply::fixture("app/managers/article_full.json", "application/json"));
    auto answer = getAsset(Value("content_article"), Value("harbor-footbridge-n1001"));
    // Unlike an unknown type, a known one must not answer inside the call itself.
    EXPECT_EQ(answer->calls, 0);
    ASSERT_TRUE(runUntil([&] { return answer->calls > 0; }));
    EXPECT_FALSE(answer->error);
    EXPECT_EQ(answer->item["title"], Value("Harbor Town Approves a Footbridge"));
    EXPECT_TRUE(answer->context.isDictionary());
    // Comparing with the shared manager's own context ties the answer to that manager, not just to
    // some dictionary.
    EXPECT_EQ(answer->context, ZTRArticleAssetManager::sharedManager()->trackingContext());

    // A failed request passes its error on with the context the manager still holds.
    auto failed = getAsset(Value("content_article"), Value("missing-story"));
    // This test registers no reply for the slug, so the load ends in an error.
    ASSERT_TRUE(runUntil([&] { return failed->calls > 0; }));
    EXPECT_TRUE(failed->error);
    EXPECT_TRUE(failed->item.isNone());
    EXPECT_EQ(failed->context, answer->context);
}

TEST_F(BaseViewControllerTest, TheSlugIsOnePercentEncodedPathSegment) {
    // Each special character would change the target if left alone: the slash would start a new
    // segment, "?" the query and "#" the fragment.
    auto answer = getAsset(Value("content_gallery"), Value("frost fair/../g?x=1#y"));
    ASSERT_TRUE(runUntil([&] { return answer->calls > 0; }));
    ASSERT_EQ(targets().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The closing "?" shows that the real query begins right after the slug; its contents are left
    // open.
    EXPECT_EQ(targets()[0].rfind("/api/v1/gallery/frost%20fair%2F..%2Fg%3Fx=1%23y?", 0), 0u) << targets()[0];
}

TEST_F(BaseViewControllerTest, ALoadWithoutCompletionStillRequests) {
    server.get("/api/v1/article/harbor-footbridge-n1001",
               Reply::fixture("app/managers/article_full.json", "application/json"));
    ZTRBaseViewController::getAssetWithContentType(Value("content_article"), Value("harbor-footbridge-n1001"), {});
    // The answer arrives and is kept by the manager; nothing is called.
    ASSERT_TRUE(runUntil([] { return ZTRArticleAssetManager::sharedManager()->asset().isDictionary(); }));
    EXPECT_EQ(targets().size(), 1u);
}

TEST_F(BaseViewControllerTest, DoorsRestyleOnAppearanceAndDropTheTitleImageOnAPhoneOnly) {
    for (bool pad : {false, true}) {
        // Set before the door is made, so the whole pass sees one idiom.
        platform::UIDevice::configure(pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        auto door = std::make_shared<BaseScreenTestDoor>();
        door->setNewsType("feature");
        door->setDoorType("latest");
        door->setBackString("Latest");
        auto navigation = std::make_shared<platform::UINavigationController>();
        navigation->pushViewController(door, false);
        door->viewWillAppear(false);
        // Comparing the whole vector proves both that the update was forced and that it was the
        // only one, with none caused by the push.
        EXPECT_EQ(door->forces, std::vector<bool>{true});
        auto bar = navigation->navigationBar();
        ZTRNavigationBarUtility::barImage(platform::UIImage::imageWithSize({120, 20}, 1, "title"), bar);
        // The image is added after the door appears and confirmed here, so the 0 expected on a
        // phone must come from the disappearance.
        ASSERT_EQ(baseScreenTitleImages(bar), 1u);
        door->viewWillDisappear(false);
        EXPECT_EQ(baseScreenTitleImages(bar), pad ? 1u : 0u) << (pad ? "pad" : "phone");
        EXPECT_EQ(door->doorType(), "latest");
    }
}

TEST_F(BaseViewControllerTest, ChildrenAreAddedAndRemovedInOrder) {
    auto parent = std::make_shared<platform::UIViewController>();
    auto child = std::make_shared<BaseScreenTestChild>();
    // The y of 64 is not zero, so a view left at a default frame would fail the check below.
    UIViewController_ZTRUIViewController::addChild(child, parent, platform::CGRectMake(0, 64, 320, 100));
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(child->view()->superview(), parent->view());
    EXPECT_EQ(child->view()->frame().origin.y, 64);
    EXPECT_EQ(child->events.back(), "did move to parent (view in place)");
    // Drops the events from adding, so that the front entry below is the first one caused by
    // removal.
    child->events.clear();
    UIViewController_ZTRUIViewController::removeChild(child);
    EXPECT_FALSE(child->parentViewController());
    EXPECT_FALSE(child->view()->superview());
    EXPECT_EQ(child->events.front(), "will move to none");
    EXPECT_TRUE(parent->childViewControllers().empty());
}

}  // namespace ztr::test
