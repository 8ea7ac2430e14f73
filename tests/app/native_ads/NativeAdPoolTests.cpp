/*
 * Exercises a pool that keeps up to two native ads per space, counting ready ads and running
 * fetches together. A fetched ad becomes ready, and is reported to the delegate, only once its
 * image has been downloaded and accepted; getAdItemIfAvailable then hands ads out oldest first.
 * Scripted kit answers, a local image server and a clock moved by advance drive each step, so
 * tests must let the main queue and the downloads finish before they read counts. KitRecorder
 * supplies the number of fetches actually started.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRNativeAdItem.h"
#include "ads/native/ZTRNativeAdPool.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using platform::AdAnswer;
using platform::AdFormat;
using platform::AdServingKit;
using platform::KitRecorder;

namespace ztr::test {
namespace {

constexpr const char* kNativePoolSpace = ZTRNativeAdPool::kArticleSpace;

// A file that cannot be opened gives an empty string here, which SetUp turns into a clear failure
// before any test runs.
std::string nativePoolFixtureImage() {
    std::ifstream in(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/images/native-ad.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes down the items it is told about.
class NativePoolTestDelegate : public ZTRNativeAdDelegate {
public:
    // Items are kept in the order they became ready, which lets a test check which ad is the
    // oldest.
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override { items.push_back(item); }
    std::vector<std::shared_ptr<ZTRNativeAdItem>> items;
};

class NativeAdPoolTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        image = nativePoolFixtureImage();
        ASSERT_FALSE(image.empty());
        server.get("/ad.png", Reply::text(image, 200, "image/png"));
        // This content answers the fetches for which a test has scripted nothing special.
        kit()->setDefaultNativeContent(content("/ad.png"));
        pool->setNativeAdDelegate(delegate);
    }
    static std::shared_ptr<AdServingKit> kit() { return AdServingKit::shared(); }
    // The lifetime is in seconds. The default of an hour keeps ads from expiring in tests that
    // move the clock by only a few seconds.
    platform::AdNativeContent content(const std::string& path, double lifetime = 3600) {
        return AdServingKit::makeNativeContent("Ride the evening ferry", "Harbor Ferries", server.url(path), lifetime);
    }
    // The count covers every space and every pool, so a test using two spaces has to expect the
    // sum.
    static std::size_t fetches() { return KitRecorder::shared()->count("AdServing", "fetchNativeAd"); }
    // Runs the main queue until every fetched ad's image download has ended.
    void downloadsEnd() {
        // Fetch answers have to arrive first, because they start the downloads; without this the
        // pending count could be zero before any download had begun. The second settle delivers
        // what the finished downloads posted.
        settle();
        ASSERT_TRUE(runUntil([&] { return pool->pendingImageDownloads() == 0; }));
        settle();
    }

    // Members are destroyed in reverse order, so the server is still there when the fixture lets
    // go of the pool that downloads from it.
    LoopbackServer server;
    std::string image;
    std::shared_ptr<ZTRNativeAdPool> pool = std::make_shared<ZTRNativeAdPool>();
    std::shared_ptr<NativePoolTestDelegate> delegate = std::make_shared<NativePoolTestDelegate>();
    std::shared_ptr<platform::UIViewController> screen = std::make_shared<platform::UIViewController>();
};

TEST_F(NativeAdPoolTest, AnEmptyPoolAnswersNothingFillsToTwoAndHandsOutTheOldestReadyAd) {
    // Asking an empty pool returns nothing but also starts the two fetches, so a caller gets an ad
    // by asking again later.
    EXPECT_FALSE(pool->getAdItemIfAvailable(kNativePoolSpace, screen));
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 2u);
    EXPECT_EQ(fetches(), 2u);
    EXPECT_EQ(pool->readyCount(kNativePoolSpace), 0u);  // not before the images are in

    downloadsEnd();
    EXPECT_EQ(pool->readyCount(kNativePoolSpace), 2u);
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 0u);
    // Both ads name the same image address, yet each one downloads it for itself.
    EXPECT_EQ(server.requestCount(), 2u);
    ASSERT_EQ(delegate->items.size(), 2u);

    auto item = pool->getAdItemIfAvailable(kNativePoolSpace, screen);
    ASSERT_TRUE(item);
    EXPECT_EQ(item, delegate->items[0]);
    EXPECT_EQ(item->title(), "Ride the evening ferry");
    EXPECT_EQ(item->sponsorName(), "Harbor Ferries");
    ASSERT_TRUE(item->thumbnailImage());
    EXPECT_EQ(item->thumbnailImage()->pixelSize().width, 300);
    ASSERT_TRUE(item->flurryAdNative());
    EXPECT_FALSE(item->flurryAdNative()->adDelegate());  // the pool no longer hears it
    EXPECT_EQ(item->flurryAdNative()->viewControllerForPresentation(), screen);
    EXPECT_EQ(pool->readyCount(kNativePoolSpace), 1u);
    EXPECT_EQ(fetches(), 2u);  // two were in the pool: no top-up before the take

    // The logged counts are those from before the top-up, hence zero fetching although two fetches
    // follow.
    EXPECT_TRUE(
        log->contains("-===================== ensureCapacity() ztr news_articles_IOS, readyArray:0, fetching:0"));
    EXPECT_TRUE(log->contains("-=================== adNativeDidFetchAd() name:ztr news_articles_IOS"));
    EXPECT_TRUE(log->contains(
        "-=============== downloadCompletionBlock() name:ztr news_articles_IOS, readyArray count:2 / fetchingArray:0"));
    EXPECT_TRUE(log->contains(
        "-======================= getAdItemIfAvailable() space:ztr news_articles_IOS,   readyArray:2"));
}

TEST_F(NativeAdPoolTest, TakingTheOnlyReadyAdWhileOneFetchRunsLeavesOneFetchingThenTopsUp) {
    kit()->script(AdAnswer::ad(), AdFormat::Native, kNativePoolSpace);
    // The second answer is held back, which leaves one ad ready and one fetch still running.
    kit()->script(AdAnswer::ad(100), AdFormat::Native, kNativePoolSpace);
    pool->ensureCapacity(kNativePoolSpace);
    downloadsEnd();
    ASSERT_EQ(pool->readyCount(kNativePoolSpace), 1u);
    ASSERT_EQ(pool->fetchingCount(kNativePoolSpace), 1u);

    // One ready and one fetching already make two, so this call starts nothing before it takes the
    // ad. Only the next call finds a total of one and starts the third fetch.
    EXPECT_TRUE(pool->getAdItemIfAvailable(kNativePoolSpace, screen));
    EXPECT_EQ(pool->readyCount(kNativePoolSpace), 0u);
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 1u);
    EXPECT_FALSE(pool->getAdItemIfAvailable(kNativePoolSpace, screen));
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 2u);
    EXPECT_EQ(fetches(), 3u);
    pool->ensureCapacity("");  // no space: nothing
    EXPECT_EQ(fetches(), 3u);
}

// Each failure, whether no fill or an error, frees its place at once and plans its own refill five
// seconds later. The clock stops at 4.9 seconds to show that nothing starts early.
TEST_F(NativeAdPoolTest, AFailedFetchIsRefilledFiveSecondsLater) {
    kit()->script(AdAnswer::noFill(), AdFormat::Native, kNativePoolSpace);
    kit()->script(AdAnswer::failure(platform::AdErrorInvalidRequest), AdFormat::Native, kNativePoolSpace);
    pool->ensureCapacity(kNativePoolSpace);
    settle();
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 0u);
    advance(4.9);
    EXPECT_EQ(fetches(), 2u);
    advance(0.1);
    EXPECT_EQ(fetches(), 4u);  // the first refill tops up to two, the second finds the pool full
    downloadsEnd();
    EXPECT_EQ(pool->readyCount(kNativePoolSpace), 2u);
    EXPECT_EQ(fetches(), 4u);
}

TEST_F(NativeAdPoolTest, AnExpiredReadyAdIsDroppedAndReplaced) {
    kit()->setDefaultNativeContent(content("/ad.png", 60));
    pool->ensureCapacity(kNativePoolSpace);
    downloadsEnd();
    ASSERT_EQ(pool->readyCount(kNativePoolSpace), 2u);
    // The clock moves by exactly the lifetime, so an ad already counts as expired at 60 seconds,
    // not just after.
    advance(60);
    // The top-up drops expired ads before it counts, otherwise two stale ads would make the pool
    // look full and no fetch would start.
    pool->ensureCapacity(kNativePoolSpace);
    EXPECT_EQ(pool->readyCount(kNativePoolSpace), 0u);
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 2u);
    EXPECT_EQ(fetches(), 4u);
}

// An ad whose image does not arrive as an image never becomes ready; the
// next top-up replaces it.
TEST_F(NativeAdPoolTest, AnAdWhoseImageFailsNeverBecomesReady) {
    server.get("/missing.png", Reply::withStatus(404));
    server.get("/text.png", Reply::text("not an image"));
    // The real picture comes first and padding follows, so the data starts as a valid PNG and only
    // its length breaks the limit.
    server.get("/huge.png", Reply::text(image + std::string(ZTRNativeAdPool::kMaxImageBytes, '\0'), 200, "image/png"));
    server.get("/dropped.png", Reply::dropped());
    struct Case {
        const char* name;
        platform::AdNativeContent content;
    };
    platform::AdNativeContent noImage = content("/ad.png");
    // The image is the last asset of the content, which is why removing or changing the last entry
    // affects nothing else.
    noImage.assets.pop_back();
    platform::AdNativeContent fileImage = content("/ad.png");
    // This address points to the same picture that works over the server, so the ad is turned down
    // for the kind of address and not for its data.
    fileImage.assets.back().value = "file://" + std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/images/native-ad.png";
    const std::vector<Case> cases = {{"404", content("/missing.png")}, {"no image data", content("/text.png")},
                                     {"over the size cap", content("/huge.png")},
                                     {"connection dropped", content("/dropped.png")},
                                     {"no secHqImage asset", noImage},
                                     {"a file address", fileImage}};
    std::size_t expectedFetches = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit()->setDefaultNativeContent(c.content);
        pool->ensureCapacity(kNativePoolSpace);
        // Each case begins with an empty pool, since the ads before it all failed, so every top-up
        // starts two fetches. A failed image starts no refill by itself, or the count below would
        // be higher.
        expectedFetches += 2;
        downloadsEnd();
        EXPECT_EQ(pool->readyCount(kNativePoolSpace), 0u);
        EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 0u);
        EXPECT_EQ(fetches(), expectedFetches);
    }
    EXPECT_TRUE(delegate->items.empty());
}

TEST_F(NativeAdPoolTest, TheLastDelegateSetHearsEverySpace) {
    auto controller = ZTRAdvertisements::sharedAd();
    auto first = std::make_shared<NativePoolTestDelegate>();
    auto second = std::make_shared<NativePoolTestDelegate>();
    controller->setNativeAdDelegate(first);
    controller->ensureCapacity(ZTRNativeAdPool::kLatestDoorSpace);
    // The delegate changes before the main queue runs, so the first space's ads have been asked
    // for but not yet reported. They go to whichever delegate is set when they become ready, not
    // to the one set when they were requested.
    controller->setNativeAdDelegate(second);
    EXPECT_EQ(controller->nativeAdDelegate(), second);
    controller->ensureCapacity(ZTRNativeAdPool::kTopicDoorSpace);
    settle();
    // These ads belong to the shared controller's own pool, so downloadsEnd, which watches the
    // fixture's pool, would not wait for them.
    ASSERT_TRUE(runUntil([&] { return controller->nativeAdPool()->pendingImageDownloads() == 0; }));
    settle();
    EXPECT_TRUE(first->items.empty());
    // Two spaces with two ads each make four.
    ASSERT_EQ(second->items.size(), 4u);
    std::multiset<std::string> spaces;  // images arrive in any order
    for (const auto& item : second->items) spaces.insert(item->flurryAdNative()->space());
    EXPECT_EQ(spaces.count(ZTRNativeAdPool::kLatestDoorSpace), 2u);
    EXPECT_EQ(spaces.count(ZTRNativeAdPool::kTopicDoorSpace), 2u);
    EXPECT_TRUE(controller->getAdItemIfAvailable(ZTRNativeAdPool::kTopicDoorSpace, screen));
}

// Screens on several threads topping up one space together never start more
// than the pool's two fetches.
TEST_F(NativeAdPoolTest, ConcurrentTopUpsKeepThePoolAtTwo) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            // Six threads make 300 top-ups of each space. If checking the count and starting a
            // fetch were not one locked step, two threads could both see room and go past two.
            for (int i = 0; i < 50; ++i) {
                pool->ensureCapacity(kNativePoolSpace);
                // Asking for an ad also tops up, so this puts the second entry point under the
                // same load on another space. No screen is needed because no ad is ready to hand
                // out.
                pool->getAdItemIfAvailable(ZTRNativeAdPool::kTopicDoorSpace, nullptr);
            }
        });
    for (auto& thread : threads) thread.join();
    // The main queue has not been run since the fetches started, so none has been answered and the
    // counts are exact: two per space, four in total.
    EXPECT_EQ(pool->fetchingCount(kNativePoolSpace), 2u);
    EXPECT_EQ(pool->fetchingCount(ZTRNativeAdPool::kTopicDoorSpace), 2u);
    EXPECT_EQ(fetches(), 4u);
}

}  // namespace
}  // namespace ztr::test
