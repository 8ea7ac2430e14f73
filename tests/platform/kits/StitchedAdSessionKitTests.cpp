#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/kits/StitchedAdSessionKit.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

// A stream delegate that writes down what it hears and answers the break question as told.
class StitchedKitListener : public StitchedAdStreamDelegate, public StitchedAdOverlayViewDelegate {
public:
    void streamDidLoad(const std::shared_ptr<StitchedAdStream>&) override { events.push_back("loaded"); }
    void streamFailedToLoad(const ErrorPtr& error) override { events.push_back("failed " + std::to_string(error->code())); }
    void streamAdBreakDidStart(const std::shared_ptr<StitchedAdBreak>& adBreak, std::int64_t remaining) override {
        events.push_back("break " + text_reading::numberText(adBreak->startTime()) + " " + std::to_string(remaining));
    }
    void streamAdBreakDidEnd(const std::shared_ptr<StitchedAdBreak>& adBreak) override {
        events.push_back("end " + text_reading::numberText(adBreak->startTime()));
    }
    void streamAdEventDidStart(const std::shared_ptr<StitchedAdEvent>& event) override {
        events.push_back("event " + event->type());
    }
    void streamDidExpire(const std::shared_ptr<StitchedAdStream>&) override { events.push_back("expired"); }
    bool streamShouldProcessAdBreak(const std::shared_ptr<StitchedAdBreak>& adBreak) override {
        events.push_back("asked " + text_reading::numberText(adBreak->startTime()));
        return plays;
    }
    void play() override { events.push_back("play"); }
    void pause() override { events.push_back("pause"); }

    std::vector<std::string> events;
    bool plays = true;
};

class StitchedAdSessionKitTest : public ztr::test::PlatformTest {
protected:
    std::shared_ptr<StitchedAdStream> requestStream(StitchedAdStreamScript script) {
        StitchedAdSessionKit::shared()->setStreamScript(std::move(script));
        auto context = std::make_shared<StitchedAdSessionContext>();
        context->setSubdomain("ztrnews");
        context->setApiKey("secret-api-key");
        context->setApplicationKey("secret-app-key");
        session = StitchedAdSession::sessionForContext(context);
        auto streamContext = std::make_shared<StitchedAdStreamContext>();
        streamContext->setAssetKey("asset-1");
        streamContext->setTrackingData(Value::dictionary({{"VISITOR_ID", Value("visitor")}}));
        auto stream = session->streamForStreamContext(streamContext);
        stream->setDelegate(listener);
        return stream;
    }
    static StitchedAdStreamScript twoBreaks() {
        StitchedAdStreamScript script;
        script.breaks = {{"pre", 0, 10}, {"mid", 100, 30}};
        script.duration = 400;
        return script;
    }

    std::shared_ptr<StitchedKitListener> listener = std::make_shared<StitchedKitListener>();
    std::shared_ptr<StitchedAdSession> session;
};

TEST_F(StitchedAdSessionKitTest, StreamAndContentTimesConvertAroundTheBreaks) {
    auto stream = requestStream(twoBreaks());
    const std::pair<std::int64_t, std::int64_t> withoutAds[] = {{0, 0},   {5, 0},   {10, 0},  {50, 40},
                                                                 {100, 90}, {115, 90}, {130, 90}, {200, 160}};
    for (const auto& [streamTime, contentTime] : withoutAds)
        EXPECT_EQ(stream->streamTimeWithoutAdsForStreamTime(streamTime), contentTime) << streamTime;
    const std::pair<std::int64_t, std::int64_t> withAds[] = {{0, 0}, {1, 11}, {90, 100}, {91, 131}, {160, 200}};
    for (const auto& [contentTime, streamTime] : withAds)
        EXPECT_EQ(stream->streamTimeWithAdsForContentTime(contentTime), streamTime) << contentTime;

    EXPECT_EQ(stream->adBreakAtTime(100), stream->adBreaks()[1]);
    EXPECT_EQ(stream->adBreakAtTime(129.9), stream->adBreaks()[1]);
    EXPECT_FALSE(stream->adBreakAtTime(130));
    EXPECT_EQ(stream->nearestPreviousAdBreakForTime(99), stream->adBreaks()[0]);
    EXPECT_EQ(stream->nearestPreviousAdBreakForTime(100), stream->adBreaks()[1]);  // inclusive
    EXPECT_EQ(stream->nearestPreviousAdBreakForTime(500), stream->adBreaks()[1]);
    EXPECT_FALSE(stream->nearestPreviousAdBreakForTime(-1));
    EXPECT_EQ(stream->midrollStartTimes(), Value::array());
    EXPECT_EQ(stream->type(), "vod");
}

TEST_F(StitchedAdSessionKitTest, ThePlayheadStartsCountsDownAndEndsABreakItMayPlay) {
    auto stream = requestStream(twoBreaks());
    for (double t = 99.75; t <= 130.01; t += 0.25) stream->updatePlayerTime(t);
    std::vector<std::string> expected = {"asked 100", "break 100 30", "event start"};
    for (int left = 29; left >= 1; --left) expected.push_back("break 100 " + std::to_string(left));
    expected.push_back("end 100");
    EXPECT_EQ(listener->events, expected);
    EXPECT_FALSE(stream->adBreaks()[1]->isUnwatched());  // played to its end

    // A declined break is not asked about again until the playhead leaves it.
    listener->events.clear();
    listener->plays = false;
    stream->updatePlayerTime(1);
    stream->updatePlayerTime(2);
    stream->updatePlayerTime(20);
    stream->updatePlayerTime(3);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"asked 0", "asked 0"}));

    // A break left early ends and keeps its mark.
    listener->events.clear();
    listener->plays = true;
    stream->updatePlayerTime(20);
    stream->updatePlayerTime(4);
    stream->updatePlayerTime(50);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"asked 0", "break 0 6", "event start", "end 0"}));
    EXPECT_TRUE(stream->adBreaks()[0]->isUnwatched());

    // Once playback is complete, the playhead plays no break.
    listener->events.clear();
    stream->playbackComplete();
    stream->updatePlayerTime(101);
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(StitchedAdSessionKitTest, LoadsAnswerAsScriptedAndTimelinesRunFromTheLoad) {
    auto script = twoBreaks();
    script.playsBreaksAtPlayhead = false;
    auto live = std::make_shared<StitchedAdBreak>("mid", 0, 2);
    script.timeline = StitchedAdTimelineEvent::breakCountdown(1, live, 2);
    script.timeline.push_back(StitchedAdTimelineEvent::expiry(5));
    KitScript::shared()->script(kStitchedAdSessionKit, "loadStream", KitAnswer::success().after(2));
    auto stream = requestStream(script);
    advance(1.5);
    EXPECT_TRUE(listener->events.empty());  // never within the request
    advance(0.5);
    EXPECT_EQ(listener->events, std::vector<std::string>{"loaded"});
    advance(5);
    EXPECT_EQ(listener->events,
              (std::vector<std::string>{"loaded", "break 0 2", "break 0 1", "end 0", "expired"}));
    stream->updatePlayerTime(100);  // breaks come from the timeline only
    EXPECT_EQ(listener->events.size(), 5u);

    listener->events.clear();
    KitScript::shared()->script(kStitchedAdSessionKit, "loadStream",
                                KitAnswer::failure(makeError("StitchedAdErrorDomain", 7, "gone")));
    requestStream(twoBreaks());
    settle();
    EXPECT_EQ(listener->events, std::vector<std::string>{"failed 7"});

    KitScript::shared()->script(kStitchedAdSessionKit, "sessionForContext", KitAnswer::noFill());
    EXPECT_FALSE(StitchedAdSession::sessionForContext(std::make_shared<StitchedAdSessionContext>()));
}

TEST_F(StitchedAdSessionKitTest, EveryCallIsRecordedWithItsSecretsHidden) {
    StitchedAdStreamScript script = twoBreaks();
    script.castCustomData = Value::dictionary({{"receiver", Value("r1")}});
    auto stream = requestStream(script);
    EXPECT_EQ(session->castCustomDataForStreamContext(stream->context()), script.castCustomData);
    stream->setOverlayContainerView(std::make_shared<StitchedAdOverlayView>());
    stream->overlayContainerView()->setOverlayDelegate(listener);
    stream->overlayContainerView()->openClickThrough();
    stream->overlayContainerView()->closeClickThrough();
    EXPECT_EQ(listener->events, (std::vector<std::string>{"pause", "play"}));
    stream->timedID3Metadata(Value::dictionary({{"TXXX", Value("x")}}));

    std::vector<std::string> lines;
    for (const auto& call : KitRecorder::shared()->calls(kStitchedAdSessionKit))
        lines.push_back(KitRecorder::describe(call));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "KIT StitchedAdSession setSubdomain(ztrnews)",
                         "KIT StitchedAdSession setApiKey(<secret>)",
                         "KIT StitchedAdSession setApplicationKey(<secret>)",
                         "KIT StitchedAdSession sessionForContext(ztrnews, <secret>, <secret>)",
                         "KIT StitchedAdSession setAssetKey(asset-1)",
                         "KIT StitchedAdSession setTrackingData(<secret>)",
                         "KIT StitchedAdSession streamForStreamContext(asset-1)",
                         "KIT StitchedAdSession setDelegate(1)",
                         "KIT StitchedAdSession castCustomDataForStreamContext(asset-1)",
                         "KIT StitchedAdSession setOverlayContainerView(1)",
                         "KIT StitchedAdSession setOverlayDelegate(1)",
                         "KIT StitchedAdSession openClickThrough()",
                         "KIT StitchedAdSession closeClickThrough()",
                         "KIT StitchedAdSession timedID3Metadata({\n    TXXX = x;\n})",
                     }));
    EXPECT_EQ(StitchedAdSessionKit::shared()->streams().back(), stream);
}

}  // namespace
