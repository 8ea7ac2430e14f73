/*
 * Checks the scripted stream kit from both sides: a display records the load and play calls it
 * gets, and a delegate records events and ad progress. loadVod() scripts a stream, requests it,
 * waits for the answer and initializes the manager. report() then feeds playhead times to the
 * manager in the display's place, and from these the manager enters breaks and reports each ad's
 * marks. Tests clear the recorded calls between steps, so a comparison covers only the step before
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/ImaStreamScriptedKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "tests/support/TestEnvironment.h"

namespace ima_stream_kit_tests {

using namespace platform;

// A display that writes down what the kit asks of it.
class RecordingDisplay : public IMAVideoDisplay {
public:
    std::shared_ptr<IMAVideoDisplayDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMAVideoDisplayDelegate> d) override { delegate_ = std::move(d); }
    float volume() const override { return 0; }
    void setVolume(float) override {}
    // The three ways to load are written with different words, so a test sees which one the kit
    // chose.
    void loadStream(const Value& url, const Value&) override { calls.push_back("loadStream " + url.stringValue()); }
    void loadURL(const Value& url, const Value&) override { calls.push_back("loadURL " + url.stringValue()); }
    void load(const Value& url) override { calls.push_back("load " + url.stringValue()); }
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    void reset() override {}
    // Stays at 0: playhead times reach the manager only through report().
    double currentMediaTime() const override { return 0; }
    double totalMediaTime() const override { return 0; }
    double bufferedMediaTime() const override { return 0; }
    bool isPlaying() const override { return false; }

    std::vector<std::string> calls;

private:
    std::weak_ptr<IMAVideoDisplayDelegate> delegate_;
};

// The loader's and stream manager's delegate, writing down events by type number.
class RecordingStreamDelegate : public IMAAdsLoaderDelegate, public IMAStreamManagerDelegate {
public:
    void adsLoadedWithData(IMAAdsLoader&, const std::shared_ptr<IMAAdsLoadedData>& data) override {
        // An unchecked downcast, which holds only while the loader delivers an
        // ImaScriptedStreamManager.
        manager = std::static_pointer_cast<ImaScriptedStreamManager>(data->streamManager());
        calls.push_back("loaded");
    }
    void failedWithErrorData(IMAAdsLoader&, const std::shared_ptr<IMAAdLoadingErrorData>& data) override {
        calls.push_back("failed " + std::to_string(data->adError()->code()) + " " +
                        data->adError()->message().value_or(""));
    }
    void didReceiveAdEvent(IMAStreamManager&, const std::shared_ptr<IMAAdEvent>& event) override {
        std::string line = "event " + std::to_string(event->type());
        if (event->ad()) line += " " + event->ad()->adId.value_or("-");
        calls.push_back(line);
    }
    void didReceiveAdError(IMAStreamManager&, const std::shared_ptr<IMAAdError>& error) override {
        calls.push_back("error " + std::to_string(error->code()));
    }
    // Kept apart from the calls, which the frequent progress reports would otherwise flood. Times
    // count from the start of the ad, and the position reads "2/2" for the second of two.
    void adDidProgressToTime(IMAStreamManager&, double time, double, int position, int total, double) override {
        progress.push_back(time);
        lastPosition = std::to_string(position) + "/" + std::to_string(total);
    }

    std::shared_ptr<ImaScriptedStreamManager> manager;
    std::vector<std::string> calls;
    std::vector<double> progress;
    std::string lastPosition;
};

class ImaStreamScriptedKitTest : public ztr::test::PlatformTest {
protected:
    // A VOD request of a stream with breaks 0-10 (one ad) and 100-120 (two ads), answered at once.
    std::shared_ptr<ImaScriptedStreamManager> loadVod(bool live = false) {
        auto stream = std::make_shared<ImaScriptedStream>();
        stream->url = "https://cdn.test/s.m3u8";
        // The later break is added first, yet the cue points must come out by start time.
        stream->addBreak(100, {{"b1", 10, {}}, {"b2", 10, {}}}, 1, 100);
        stream->addBreak(0, {{"pre", 10, {}}}, 0, 0);
        // One scripted answer serves one request; a second request finds none left and fails.
        KitScript::shared()->script("IMA", "requestStreamWithRequest", KitAnswer::success(Value(stream)));
        auto loader = kit.makeAdsLoader(std::make_shared<IMASettings>());
        loader->setDelegate(delegate);
        std::shared_ptr<IMAStreamRequest> request;
        if (live)
            request = std::make_shared<IMALiveStreamRequest>("asset", nullptr, display);
        else
            request = std::make_shared<IMAVODStreamRequest>("cms", "vid", nullptr, display);
        request->setApiKey("secret-key");
        loader->requestStreamWithRequest(request);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(delegate->calls.empty());  // never within the caller's stack
        settle();
        auto manager = delegate->manager;
        // Without an answer the manager is null and is returned as such. The delegate is set
        // before initializing so that it gets the events of loading.
        if (manager) {
            manager->setDelegate(delegate);
            manager->initializeWithAdsRenderingSettings(std::make_shared<IMAAdsRenderingSettings>());
            settle();
        }
        return manager;
    }
    void report(const std::shared_ptr<ImaScriptedStreamManager>& manager, double from, double to) {
        // Steps of a quarter second with both ends included, so 90 to 121 makes 125 reports. The
        // small margin keeps rounding from dropping the last one.
        for (double t = from; t <= to + 1e-9; t += 0.25) manager->didProgressWithMediaTime(*display, t, 200);
        settle();
    }

    ImaStreamScriptedKit kit;
    std::shared_ptr<RecordingDisplay> display = std::make_shared<RecordingDisplay>();
    std::shared_ptr<RecordingStreamDelegate> delegate = std::make_shared<RecordingStreamDelegate>();
};

TEST_F(ImaStreamScriptedKitTest, AnAnsweredRequestLoadsThroughTheDisplayAndConvertsTimes) {
    auto manager = loadVod();
    ASSERT_TRUE(manager);
    EXPECT_EQ(display->calls, (std::vector<std::string>{"loadStream https://cdn.test/s.m3u8", "play"}));
    EXPECT_EQ(display->delegate(), manager);
    // Event 6 goes with the cue points: the live request below, which lists none, gets only
    // "loaded" and event 15.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded", "event 15", "event 6"}));
    ASSERT_EQ(manager->cuepoints().size(), 2u);
    EXPECT_EQ(manager->cuepoints()[1]->startTime(), 100);
    // The start plus the lengths of both ads: 100 + 10 + 10.
    EXPECT_EQ(manager->cuepoints()[1]->endTime(), 120);

    // Content time is stream time less the breaks passed: 50 - 10 = 40 and 130 - 10 - 20 = 100,
    // while 110 lies inside the second break and gives 90. The way back is not exact: stream times
    // 0, 5 and 10 all give content 0, which leads back to 0.
    struct Conversion {
        double stream, content;
    };
    // Inside a break: the content time where the break sits.
    for (auto c : {Conversion{0, 0}, Conversion{5, 0}, Conversion{10, 0}, Conversion{50, 40}, Conversion{110, 90},
                   Conversion{130, 100}})
        EXPECT_EQ(manager->contentTimeForStreamTime(c.stream), c.content) << c.stream;
    // A break at exactly the content time comes after it.
    for (auto c : {Conversion{0, 0}, Conversion{50, 40}, Conversion{100, 90}, Conversion{130, 100}})
        EXPECT_EQ(manager->streamTimeForContentTime(c.content), c.stream) << c.content;
    // The previous cue point includes one starting exactly there.
    EXPECT_EQ(manager->previousCuepointForStreamTime(99.9)->startTime(), 0);
    EXPECT_EQ(manager->previousCuepointForStreamTime(100)->startTime(), 100);
    EXPECT_FALSE(manager->previousCuepointForStreamTime(-1));

    // The key is never recorded.
    auto requests = KitRecorder::shared()->calls("IMA", "requestStreamWithRequest");
    ASSERT_EQ(requests.size(), 1u);
    // The argument at index 3 is the key; the record holds the redaction mark in its place.
    EXPECT_EQ(requests[0].arguments[3], Value(kKitRedactedSecret));
}

TEST_F(ImaStreamScriptedKitTest, ThePlayheadDrivesTheBreaksAdsAndQuartiles) {
    auto manager = loadVod();
    delegate->calls.clear();
    report(manager, 90, 121);
    // Events 16 and 2 come before the first ad and event 1 after the last. Each ad gives 14 as it
    // starts, 7, 10 and 18 on the way and 5 at its end, b1 from 100 to 110 and b2 from 110 to 120.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"event 16", "event 2", "event 14 b1", "event 7 b1", "event 10 b1",
                                        "event 18 b1", "event 5 b1", "event 14 b2", "event 7 b2", "event 10 b2",
                                        "event 18 b2", "event 5 b2", "event 1"}));
    EXPECT_TRUE(manager->cuepoints()[1]->isPlayed());
    EXPECT_EQ(delegate->progress.front(), 0);
    // The report at 119.75 is 9.75 s into b2; at 120 the ad is over, so no progress of 10 follows.
    EXPECT_EQ(delegate->progress.back(), 9.75);
    EXPECT_EQ(delegate->lastPosition, "2/2");
}

TEST_F(ImaStreamScriptedKitTest, ContentCompletePlaysOutABreakAndDestroyStopsEverything) {
    auto manager = loadVod();
    // One second into b1 is short of its first quarter at 2.5 s, so event 7 is still to come when
    // the content ends.
    report(manager, 100, 101);
    delegate->calls.clear();
    manager->contentComplete();
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"event 7 b1", "event 10 b1", "event 18 b1", "event 5 b1", "event 14 b2", "event 7 b2",
                                                         "event 10 b2", "event 18 b2", "event 5 b2", "event 1"}));
    delegate->calls.clear();
    manager->destroy();
    manager->sendError(402, "late");
    // The break at 0 has not been played, so these times would start it if the manager were still
    // active.
    report(manager, 0, 2);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(ImaStreamScriptedKitTest, LiveStreamsListNoCuePointsAndUnscriptedRequestsFail) {
    auto manager = loadVod(true);
    ASSERT_TRUE(manager);
    // The scripted stream has the same two breaks, but a live request must not list them ahead.
    EXPECT_TRUE(manager->cuepoints().empty());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"loaded", "event 15"}));

    delegate->calls.clear();
    auto loader = kit.makeAdsLoader(nullptr);
    loader->setDelegate(delegate);
    // loadVod() used up the only scripted answer, so this request fails with the kit's own code
    // and message.
    loader->requestStreamWithRequest(std::make_shared<IMALiveStreamRequest>("asset", nullptr, display));
    settle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed 1005 No stream was scripted"});
    EXPECT_TRUE(kit.hasInterfaceNamed("IMAVideoDisplay"));
    EXPECT_TRUE(kit.hasClassNamed("IMAStreamManager"));
    EXPECT_FALSE(kit.hasClassNamed("IMAAdsManager"));
}

TEST_F(ImaStreamScriptedKitTest, ALongSessionKeepsOnlyItsRecentHistory) {
    auto manager = loadVod();
    ASSERT_TRUE(manager);
    // Ten minutes of playhead reports: the last minute's stay.
    report(manager, 200, 800);
    // The 600 s make 2401 reports; a minute of them is 60 * 4 = 240, and the oldest go first.
    EXPECT_EQ(manager->reportedTimes().size(), 240u);
    EXPECT_DOUBLE_EQ(manager->reportedTimes().back(), 800);
    for (int i = 0; i < 100; ++i) manager->didReceiveTimedMetadata(*display, Value::dictionary({{"TXXX", Value(i)}}));
    // Of the values 0 to 99, the last 32 stay, 68 to 99.
    ASSERT_EQ(manager->receivedMetadata().size(), 32u);
    EXPECT_EQ(manager->receivedMetadata().back()["TXXX"], Value(99));

    // A loader asked again and again keeps its last eight requests.
    auto loader = std::static_pointer_cast<ImaStreamScriptedLoader>(kit.makeAdsLoader(nullptr));
    for (int i = 0; i < 20; ++i)
        loader->requestStreamWithRequest(
            std::make_shared<IMALiveStreamRequest>("asset-" + std::to_string(i), nullptr, display));
    settle();
    // Requests 12 to 19 remain, with the oldest at the front.
    ASSERT_EQ(loader->streamRequests().size(), 8u);
    EXPECT_EQ(std::static_pointer_cast<IMALiveStreamRequest>(loader->streamRequests().front())->assetKey(), "asset-12");

    // Loaders nobody holds any more are let go.
    loader.reset();
    // Each loader is dropped as soon as it is made, so the kit may list loaders but must not keep
    // them alive. The one made inside loadVod() is gone too, though its manager is still held
    // here.
    for (int i = 0; i < 20; ++i) kit.makeAdsLoader(nullptr);
    EXPECT_TRUE(kit.loaders().empty());
}

}  // namespace ima_stream_kit_tests
