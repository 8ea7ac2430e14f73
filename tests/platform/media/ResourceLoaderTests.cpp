/*
 * Checks how an asset's resource loader passes key requests to a delegate and how the answer
 * decides the item's fate. Most tests set the delegate's answer, create a protected item or a
 * direct request, wait, then inspect the recorded calls. The delegate runs on its own serial queue
 * while the test runs on the main thread, so the call list is guarded by a mutex and read as a
 * copy. The loader refers to the delegate weakly, so the fixture has to keep it alive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/media/AVError.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/platform/media/MediaTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

// A key delegate that answers as told, recording what it was asked.
class KeyDelegate : public Object, public AVAssetResourceLoaderDelegate {
public:
    enum class Answer { Deliver, Decline, FailWithError, Hold, NoAnswer };
    // Set this before the request is made, because the delegate queue reads it when the call comes
    // in.
    Answer answer = Answer::Deliver;
    bool answersRenewal = false;

    // True means the delegate takes on the request and finishes it now or later, false means it
    // does not, and nullopt stands for a delegate without this method.
    std::optional<bool> shouldWaitForLoadingOfRequestedResource(
        AVAssetResourceLoader&, const std::shared_ptr<AVAssetResourceLoadingRequest>& request) override {
        record(request, "loading");
        switch (answer) {
            case Answer::Deliver: {
                ErrorPtr error;
                auto spc = request->streamingContentKeyRequestDataForApp("certificate", "abc", {}, &error);
                // When no key request data can be made, the request is finished with the reason,
                // so the waiting item gets an error and not silence.
                if (!spc) {
                    request->finishLoadingWithError(error);
                    return false;
                }
                request->dataRequest()->respondWithData("CKC:" + *spc);
                request->finishLoading();
                return true;
            }
            case Answer::Decline: return false;
            case Answer::FailWithError:
                request->finishLoadingWithError(makeError("com.test.keys", -50009, "key server down"));
                return false;
            // Takes the request and leaves it open. The test finishes or cancels it through the
            // recorded call or the request it holds.
            case Answer::Hold: return true;
            case Answer::NoAnswer: return std::nullopt;
        }
        return false;
    }

    std::optional<bool> shouldWaitForRenewalOfRequestedResource(
        AVAssetResourceLoader& loader, const std::shared_ptr<AVAssetResourceRenewalRequest>& request) override {
        // Returns before recording, so a renewal passed on to the loading method appears once in
        // the list, as "loading".
        if (!answersRenewal) return std::nullopt;
        record(request, "renewal");
        request->dataRequest()->respondWithData("renewed");
        request->finishLoading();
        return true;
    }

    struct Call {
        std::shared_ptr<AVAssetResourceLoadingRequest> request;
        std::string kind;
        bool onMainThread;
    };
    // Returns a copy made under the lock, so a test can go through the list while the delegate
    // queue adds to it.
    std::vector<Call> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(const std::shared_ptr<AVAssetResourceLoadingRequest>& request, std::string kind) {
        {
            // The lock is released before the main thread is woken, so a test that then calls
            // calls() does not have to wait for it.
            std::lock_guard lock(mutex_);
            // The thread must be noted here, inside the delegate call; the test that reads it
            // later runs on another thread.
            calls_.push_back(Call{request, std::move(kind), isMainThread()});
        }
        wakeMain();
    }
    std::mutex mutex_;
    std::vector<Call> calls_;
};

class ResourceLoaderTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        serve("/protected.m3u8", "protected.m3u8");
    }
    // The delegate is set before the item is built from the asset, so it is in place when loading
    // asks for the key. Without it, the loader has nobody to ask.
    std::shared_ptr<AVPlayerItem> protectedItem(bool withDelegate = true) {
        auto asset = AVURLAsset::URLAssetWithURL(url(server.url("/protected.m3u8")));
        if (withDelegate) asset->resourceLoader()->setDelegate(delegate, queue);
        return AVPlayerItem::playerItemWithAsset(asset, {"duration"});
    }

    // This is the owning reference. The loader holds only a weak one, so resetting this member
    // makes its delegate disappear.
    std::shared_ptr<KeyDelegate> delegate = std::make_shared<KeyDelegate>();
    std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial("com.test.keys");
    std::shared_ptr<AVQueuePlayer> player = std::make_shared<AVQueuePlayer>();
};

TEST_F(ResourceLoaderTest, TheStreamsKeyRequestReachesTheDelegateOnItsQueueAndIsAnsweredWithData) {
    auto item = protectedItem();
    player->insertItem(item, nullptr);
    ASSERT_TRUE(waitForStatus(*item));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay) << item->error()->description();
    EXPECT_TRUE(item->asset()->hasProtectedContent());

    auto calls = delegate->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].onMainThread);
    const auto& request = calls[0].request;
    ASSERT_TRUE(request->requestURL());
    EXPECT_EQ(request->requestURL()->absoluteString(), "skd://keys.example.test/ckc?ContentId=abc&x=1");
    EXPECT_TRUE(request->isFinished());
    EXPECT_FALSE(request->error());
    // The delegate built its answer from the same certificate and content id. The data is
    // deterministic, so it can be computed again here for comparison.
    EXPECT_EQ(request->dataRequest()->respondedData(),
              "CKC:" + AVAssetResourceLoadingRequest::contentKeyRequestData("certificate", "abc"));
    EXPECT_EQ(request->className(), "AVAssetResourceLoadingRequest");
    // The key is not fetched over HTTP: only the playlist and its segments were.
    for (const auto& r : server.requests()) EXPECT_EQ(r.path.find("ckc"), std::string::npos) << r.path;
    EXPECT_EQ(server.requests()[0].path, "/protected.m3u8");
}

TEST_F(ResourceLoaderTest, AKeyThatIsNotDeliveredFailsTheItem) {
    struct Case {
        const char* name;
        KeyDelegate::Answer answer;
        bool withDelegate;
        // The item's own error is in the AVFoundation domain in each case. What differs is the
        // cause beneath it: an error supplied by the delegate keeps its own domain.
        std::string underlyingDomain;
    };
    const Case cases[] = {
        {"declined", KeyDelegate::Answer::Decline, true, AVFoundationErrorDomain},
        {"not answered", KeyDelegate::Answer::NoAnswer, true, AVFoundationErrorDomain},
        {"finished with an error", KeyDelegate::Answer::FailWithError, true, "com.test.keys"},
        {"no delegate", KeyDelegate::Answer::Deliver, false, AVFoundationErrorDomain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->answer = c.answer;
        auto item = protectedItem(c.withDelegate);
        player->insertItem(item, nullptr);
        ASSERT_TRUE(waitForStatus(*item));
        EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
        ASSERT_TRUE(item->error());
        EXPECT_EQ(item->error()->domain(), AVFoundationErrorDomain);
        auto underlying = item->error()->userInfo()[kUnderlyingErrorKey].objectAs<Error>();
        ASSERT_TRUE(underlying);
        EXPECT_EQ(underlying->domain(), c.underlyingDomain);
        // Empties the queue the cases share, so the next case's item becomes current and does not
        // wait behind a failed one.
        player->removeAllItems();
    }
}

TEST_F(ResourceLoaderTest, AHeldRequestKeepsTheItemWaitingUntilTheDelegateFinishesIt) {
    delegate->answer = KeyDelegate::Answer::Hold;
    auto item = protectedItem();
    player->insertItem(item, nullptr);
    ASSERT_TRUE(runUntil([&] { return delegate->calls().size() == 1; }));
    // Half a minute of player time must not end the wait: the item stays Unknown, neither ready
    // nor failed.
    advance(30);
    EXPECT_EQ(item->status(), AVPlayerItemStatus::Unknown);
    auto request = delegate->calls()[0].request;
    // The delegate answers later, from another thread.
    std::thread([request] {
        request->dataRequest()->respondWithData("late key");
        request->finishLoading();
    }).join();
    EXPECT_THROW(request->finishLoading(), Exception);
    ASSERT_TRUE(waitForStatus(*item));
    EXPECT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
}

TEST_F(ResourceLoaderTest, TheStandInContentKeyRequestDataIsADeterministicDigest) {
    auto asset = MediaTestDriver::scriptedAsset();
    auto request = MediaTestDriver::requestResource(*asset, url("skd://k/1"));  // no delegate: finished at once
    ErrorPtr error;
    auto spc = request->streamingContentKeyRequestDataForApp("cert", "content-1", {}, &error);
    ASSERT_TRUE(spc);
    EXPECT_FALSE(error);
    EXPECT_EQ(spc->substr(0, 4), "SPC1");
    // Four bytes of prefix and 32 of digest, 36 in all.
    EXPECT_EQ(spc->size(), 4u + 32u);
    EXPECT_EQ(*spc, *request->streamingContentKeyRequestDataForApp("cert", "content-1", {}, nullptr));
    EXPECT_NE(*spc, AVAssetResourceLoadingRequest::contentKeyRequestData("cert", "content-2"));
    // "cer" + "tcontent-1" and "cert" + "content-1" join to the same text, so this fails if the
    // digest ignores where the certificate ends and the id begins.
    EXPECT_NE(*spc, AVAssetResourceLoadingRequest::contentKeyRequestData("cer", "tcontent-1"));

    for (const auto& [cert, id] : std::vector<std::pair<std::string, std::string>>{{"", "x"}, {"cert", ""}}) {
        ErrorPtr e;
        EXPECT_FALSE(request->streamingContentKeyRequestDataForApp(cert, id, {}, &e));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->domain(), AVFoundationErrorDomain);
    }

    auto scripted = makeError("com.test.platform", -42, "no SPC today",
                              Value::dictionary({{kUnderlyingErrorKey, Value(makeError("inner", 1, "deeper"))}}));
    auto failing = MediaTestDriver::requestResource(*asset, url("skd://k/2"), false, true, {}, scripted);
    ErrorPtr e;
    EXPECT_FALSE(failing->streamingContentKeyRequestDataForApp("cert", "id", {}, &e));
    // Compares pointers: the caller gets the scripted error object itself, with its nested cause,
    // not a new one wrapped around it.
    EXPECT_EQ(e, scripted);
}

TEST_F(ResourceLoaderTest, RenewalsGoToTheRenewalAnswerOrElseToTheLoadingOne) {
    auto asset = MediaTestDriver::scriptedAsset();
    asset->resourceLoader()->setDelegate(delegate, queue);
    // Starts as a real error, so finding it null afterwards shows that the callback ran and
    // reported success.
    ErrorPtr result = makeError("unset", 0, "");
    bool done = false;
    MediaTestDriver::requestResource(*asset, url("skd://k/renew"), true, true,
                                     [&](const auto&, const ErrorPtr& error) {
                                         result = error;
                                         done = true;
                                     });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(result);
    ASSERT_EQ(delegate->calls().size(), 1u);
    EXPECT_EQ(delegate->calls()[0].kind, "loading") << "a delegate without a renewal answer";
    EXPECT_EQ(delegate->calls()[0].request->className(), "AVAssetResourceRenewalRequest");

    delegate->answersRenewal = true;
    // Must be reset, or the next wait would return at once on the first request's result.
    done = false;
    auto renewal = MediaTestDriver::requestResource(*asset, url("skd://k/renew"), true, true,
                                                    [&](const auto&, const ErrorPtr&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_EQ(delegate->calls().back().kind, "renewal");
    EXPECT_EQ(renewal->dataRequest()->respondedData(), "renewed");

    // A request without a data request (the delegate must cope) and one without a URL.
    delegate->answer = KeyDelegate::Answer::Hold;
    auto bare = MediaTestDriver::requestResource(*asset, std::nullopt, false, false);
    // The delegate already has two calls from the requests above, so the third is this one.
    ASSERT_TRUE(runUntil([&] { return delegate->calls().size() == 3; }));
    EXPECT_FALSE(bare->dataRequest());
    EXPECT_FALSE(bare->requestURL());
    // The loader still lists the two finished requests beside the held one.
    EXPECT_EQ(asset->resourceLoader()->requests().size(), 3u);
    asset->resourceLoader()->cancelPendingRequests();
    EXPECT_TRUE(bare->isCancelled());
    // A request that was finished throws when finished again; one that was cancelled accepts the
    // call quietly, so a slow delegate needs no check of its own.
    EXPECT_NO_THROW(bare->finishLoading()) << "a cancelled request ignores a late answer";
}

TEST_F(ResourceLoaderTest, TheDelegateIsHeldWeaklyAndNeedsASerialQueue) {
    auto loader = std::make_shared<AVAssetResourceLoader>();
    EXPECT_THROW(loader->setDelegate(delegate, nullptr), Exception);
    // The global queue is concurrent, so it is refused just like a missing queue.
    EXPECT_THROW(loader->setDelegate(delegate, DispatchQueue::global()), Exception);
    loader->setDelegate(delegate, queue);
    EXPECT_EQ(loader->delegate(), delegate);
    EXPECT_EQ(loader->delegateQueue(), queue);
    delegate.reset();
    EXPECT_FALSE(loader->delegate());
    // A null queue is accepted when the delegate is null too. This clears the pair, whereas a
    // delegate without a queue was refused above.
    loader->setDelegate({}, nullptr);
    EXPECT_FALSE(loader->delegateQueue());
}

}  // namespace
}  // namespace ztr::test
