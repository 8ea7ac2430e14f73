/*
 * Drives the scripted IMA kit as an app would and compares what it reports, as text, with the
 * expected order. The fixture installs a kit, makes a loader and gives it a listener; a test then
 * scripts an answer or serves an ad tag, makes a request and moves the clock. A successful answer
 * brings a manager, which the listener stores and the test initializes after setting its delegate.
 * Content position comes from a shared playhead that tests move by hand, apart from the clock. The
 * VAST and redaction tests call their functions directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/ui/UIView.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace ima_scripted_kit_tests {

// Everything the kit reports, as text.
class KitListener : public IMAAdsLoaderDelegate, public IMAAdsManagerDelegate {
public:
    void adsLoadedWithData(IMAAdsLoader&, const std::shared_ptr<IMAAdsLoadedData>& data) override {
        manager = std::dynamic_pointer_cast<ImaScriptedAdsManager>(data->adsManager());
        std::string points;
        // The local keeps the Value alive while the loop walks the array reached through it.
        Value cuePoints = data->adsManager()->adCuePoints();
        for (const Value& point : cuePoints.arrayRef())
            points += (points.empty() ? "" : ",") + point.description();
        events.push_back("loaded [" + points + "]");
    }
    // Only the code is written, so two failures with the same code can be told apart just by when
    // they arrive.
    void failedWithErrorData(IMAAdsLoader&, const std::shared_ptr<IMAAdLoadingErrorData>& data) override {
        events.push_back("failed " + std::to_string(data->adError()->code()));
    }
    // Writes the type number and, if the event carries an ad, its id, pod index and place in the
    // pod: "event 8 m1 pod 1 1/2" is the first of two ads. Without an ad it is just "event 3".
    void didReceiveAdEvent(IMAAdsManager& m, const std::shared_ptr<IMAAdEvent>& event) override {
        std::string text = "event " + std::to_string(event->type());
        if (event->ad())
            text += " " + event->ad()->adId.value_or("?") + " pod " + std::to_string(event->ad()->adPodInfo->podIndex) +
                    " " + std::to_string(event->ad()->adPodInfo->adPosition) + "/" +
                    std::to_string(event->ad()->adPodInfo->totalAds);
        events.push_back(text);
        // Answers each loaded ad with start(), so a break of two ads records two starts. The text
        // is added first, so whatever start() reports on the spot lands after it.
        if (event->type() == static_cast<int>(IMAAdEventType::loaded)) m.start();
    }
    void didReceiveAdError(IMAAdsManager&, const std::shared_ptr<IMAAdError>& error) override {
        events.push_back("error " + std::to_string(error->code()));
    }
    void adsManagerDidRequestContentPause(IMAAdsManager&) override { events.push_back("pause content"); }
    void adsManagerDidRequestContentResume(IMAAdsManager&) override { events.push_back("resume content"); }
    // Value's own description writes whole seconds as "1/2", where std::to_string would give six
    // decimals.
    void adDidProgressToTime(IMAAdsManager&, double time, double total) override {
        events.push_back("progress " + Value(time).description() + "/" + Value(total).description());
    }
    // Leaves the list empty, so the next comparison sees only what came since.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    // Null until the first successful load; a failure leaves it as it was.
    std::shared_ptr<ImaScriptedAdsManager> manager;
};

// A content position that moves only when a test sets it, so advancing the clock alone does not
// bring a mid-roll nearer.
class ImaTestPlayhead : public IMAContentPlayhead {
public:
    double currentTime() const override { return time; }
    double time = 0;
};

class ImaScriptedKitTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        IMAKit::install(kit);
        loader = kit->makeAdsLoader(std::make_shared<IMASettings>());
        // The loader takes a weak pointer, so the fixture's own shared pointer is what keeps the
        // listener alive.
        loader->setDelegate(listener);
    }
    // Requests share the fixture's playhead, so moving it later still affects a schedule that is
    // already loaded. The view may stay null where a test does not look at views.
    std::shared_ptr<IMAAdsRequest> request(const std::string& tag, std::shared_ptr<UIView> view = nullptr) {
        return std::make_shared<IMAAdsRequest>(tag, std::make_shared<IMAAdDisplayContainer>(view, Value()), playhead,
                                               Value());
    }
    std::vector<std::string> operations() const {
        std::vector<std::string> names;
        for (const auto& call : KitRecorder::shared()->calls(kImaScriptedKitName)) names.push_back(call.operation);
        return names;
    }

    std::shared_ptr<ImaScriptedKit> kit = std::make_shared<ImaScriptedKit>();
    std::shared_ptr<IMAAdsLoader> loader;
    std::shared_ptr<KitListener> listener = std::make_shared<KitListener>();
    std::shared_ptr<ImaTestPlayhead> playhead = std::make_shared<ImaTestPlayhead>();
};

// The schedule is scripted with a delay of 2 s, the failure with 1 s and the no-fill with none.
// They arrive by delay and not in the order they were scripted.
TEST_F(ImaScriptedKitTest, ScriptedAnswersComeOnTheClockAndNeverWithinTheCall) {
    ImaScriptedKit::scriptAds(ImaScriptedSchedule::cuePointsOnly(Value::array({0, 300, -1})), 2);
    ImaScriptedKit::scriptFailure(1009, "No ads", 1);
    // A no-fill is reported as 1009, the same code as the failure above, so only the time of
    // arrival separates the two.
    KitScript::shared()->script(kImaScriptedKitName, "requestAdsWithRequest", KitAnswer::noFill());
    loader->requestAdsWithRequest(request("https://ads.test/a"));
    loader->requestAdsWithRequest(request("https://ads.test/b"));
    loader->requestAdsWithRequest(request("https://ads.test/c"));
    // Even the answer without a delay must wait until the requesting call has returned.
    EXPECT_TRUE(listener->events.empty());
    settle();
    EXPECT_EQ(listener->take(), std::vector<std::string>{"failed 1009"});
    advance(1);
    EXPECT_EQ(listener->take(), std::vector<std::string>{"failed 1009"});
    advance(1);
    EXPECT_EQ(listener->take(), std::vector<std::string>{"loaded [0,300,-1]"});
    // A manager with cue points only reports nothing of its own.
    listener->manager->setDelegate(listener);
    listener->manager->initializeWithAdsRenderingSettings(std::make_shared<IMAAdsRenderingSettings>());
    // The playhead stands at 0, the first cue point, all this time; with no ads behind the point,
    // nothing starts.
    advance(30);
    EXPECT_TRUE(listener->events.empty());

    // An answer for a loader whose delegate went reaches no one.
    ImaScriptedKit::scriptAds(ImaScriptedSchedule::cuePointsOnly(Value::array({0})), 1);
    loader->requestAdsWithRequest(request("https://ads.test/d"));
    // The delegate goes while the answer is still a second away, so it has to be looked up at
    // delivery and not kept alive from the time of the request.
    loader->setDelegate({});
    advance(1);
    EXPECT_TRUE(listener->events.empty());
    // Calls are recorded when made, whatever comes of them: the request whose answer reached no
    // one is still listed last.
    EXPECT_EQ(operations(), (std::vector<std::string>{"makeAdsLoader", "requestAdsWithRequest", "requestAdsWithRequest",
                                                      "requestAdsWithRequest", "initializeWithAdsRenderingSettings",
                                                      "requestAdsWithRequest"}));
}

TEST_F(ImaScriptedKitTest, AScheduleWithAMidRollPlaysAtThePlayheadAndPausesWithTheManager) {
    ImaScriptedKit::scriptAds(std::make_shared<ImaScriptedSchedule>(std::vector<ImaScriptedBreak>{
        {600, {{"m1", "Ferry", 2}, {"m2", "Bakery", 1}}}}));
    auto container = std::make_shared<UIView>();
    loader->requestAdsWithRequest(request("https://ads.test/mid", container));
    settle();
    auto manager = listener->manager;
    ASSERT_TRUE(manager);
    manager->setDelegate(listener);
    // Drops the "loaded" text, so the lists below hold only what the manager reports.
    listener->take();
    manager->initializeWithAdsRenderingSettings(std::make_shared<IMAAdsRenderingSettings>());
    // The kit's ad view goes into the app's container.
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_EQ(container->subviews()[0]->className(), "IMAAdView");
    EXPECT_EQ(container->subviews()[0]->subviews()[0]->className(), "IMAAdPlayerView");
    settle();
    EXPECT_EQ(listener->take(), std::vector<std::string>{"resume content"});  // no pre-roll
    // Two seconds pass on the clock with the content at 599. The break at 600 depends on content
    // time, so nothing may start.
    playhead->time = 599;
    advance(2);
    EXPECT_TRUE(listener->events.empty());
    playhead->time = 600;
    advance(0.5);
    EXPECT_EQ(listener->take(), (std::vector<std::string>{"event 8 m1 pod 1 1/2", "pause content", "event 14 m1 pod 1 1/2"}));
    // Half a second into a 2-second ad is its first quarter, hence event 7.
    advance(0.5);
    EXPECT_EQ(listener->take(), std::vector<std::string>{"event 7 m1 pod 1 1/2"});
    // The pause freezes the ad's own time at 0.5 s, so the 10 s that follow bring neither events
    // nor progress.
    manager->pause();
    ASSERT_TRUE(manager->adPlaybackInfo());
    EXPECT_DOUBLE_EQ(manager->adPlaybackInfo()->currentMediaTime, 0.5);
    advance(10);
    EXPECT_TRUE(listener->events.empty());
    manager->resume();
    // The remaining 1.5 s take m1 from 0.5 to 2. Progress comes at whole seconds, events 10 and 18
    // fall between the two reports, and event 5 ends the ad. The next ad loads in the same step,
    // and content is not resumed between ads of one break.
    advance(1.5);
    EXPECT_EQ(listener->take(),
              (std::vector<std::string>{"progress 1/2", "event 10 m1 pod 1 1/2", "event 18 m1 pod 1 1/2",
                                        "progress 2/2", "event 5 m1 pod 1 1/2", "event 8 m2 pod 1 2/2",
                                        "event 14 m2 pod 1 2/2"}));
    // The 1-second ad passes all its marks in one step. Content resumes only after the break's
    // last ad, and event 3 follows because no break is left to play.
    advance(1);
    EXPECT_EQ(listener->take(),
              (std::vector<std::string>{"event 7 m2 pod 1 2/2", "event 10 m2 pod 1 2/2", "event 18 m2 pod 1 2/2",
                                        "progress 1/1", "event 5 m2 pod 1 2/2", "resume content", "event 3"}));
    manager->destroy();
    EXPECT_TRUE(container->subviews().empty());
    auto recorded = operations();
    // At least eight calls are recorded by now, so stepping back five stays inside the list. The
    // two starts are the listener's, one for each loaded ad.
    EXPECT_EQ(std::vector<std::string>(recorded.end() - 5, recorded.end()),
              (std::vector<std::string>{"start", "pause", "resume", "start", "destroy"}));
}

// Offset 0 is a pre-roll and -1 a post-roll, which waits for contentComplete() however much time
// passes.
TEST_F(ImaScriptedKitTest, APostRollWaitsForContentCompleteAndDestroyStopsTheSchedule) {
    ImaScriptedKit::scriptAds(std::make_shared<ImaScriptedSchedule>(std::vector<ImaScriptedBreak>{
        {0, {{"p1", "", 1}}}, {-1, {{"z1", "", 1}}}}));
    loader->requestAdsWithRequest(request("https://ads.test/pp"));
    settle();
    auto manager = listener->manager;
    manager->setDelegate(listener);
    listener->take();
    manager->initializeWithAdsRenderingSettings(std::make_shared<IMAAdsRenderingSettings>());
    // One second covers the whole pre-roll. The last report is "resume content" and not event 3,
    // because a break is still to come.
    advance(1);
    EXPECT_EQ(listener->events.back(), "resume content");  // the pre-roll is done; the post-roll waits
    listener->take();
    advance(60);
    EXPECT_TRUE(listener->events.empty());
    // Called on the loader and not on the manager, so the loader has to pass the end of content on
    // to the manager it delivered.
    loader->contentComplete();
    advance(0.1);
    EXPECT_EQ(listener->take(),
              (std::vector<std::string>{"event 8 z1 pod -1 1/1", "pause content", "event 14 z1 pod -1 1/1"}));
    // Only 0.1 s of the 1-second ad has passed, so without destroy() the next 5 s would bring the
    // rest of its events.
    manager->destroy();
    advance(5);
    EXPECT_TRUE(listener->events.empty());
    EXPECT_TRUE(manager->isDestroyed());
}

// With nothing scripted, the kit fetches the ad tag over HTTP and builds its schedule from the
// VAST document; an ad found there becomes a pre-roll, cue point 0.
TEST_F(ImaScriptedKitTest, UnscriptedRequestsPlayTheVASTAdTheAdTagServes) {
    ztr::test::LoopbackServer server;
    server.get("/vast/preroll",
               ztr::test::Reply::xml("<VAST version=\"3.0\"><Ad id=\"harbour-1\"><InLine><AdSystem>x</AdSystem>"
                                     "<AdTitle>Harbour Ferries</AdTitle><Creatives><Creative><Linear>"
                                     "<Duration>00:00:06.500</Duration></Linear></Creative></Creatives>"
                                     "</InLine></Ad></VAST>"));
    server.get("/vast/empty", ztr::test::Reply::xml("<VAST version=\"3.0\"/>"));
    server.get("/vast/gone", ztr::test::Reply::withStatus(404));
    struct Case {
        std::string path;
        std::string answer;
    };
    const Case cases[] = {
        {"/vast/preroll", "loaded [0]"},
        {"/vast/empty", "failed " + std::to_string(kImaScriptedNoAdsErrorCode)},
        {"/vast/gone", "failed " + std::to_string(kImaScriptedAdTagErrorCode)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        loader->requestAdsWithRequest(request(server.url(c.path)));
        // The reply crosses a real socket, so the test waits for an event instead of moving the
        // clock. The take() below must empty the list, or the next case would stop at this one's
        // event.
        ASSERT_TRUE(runUntil([&] { return !listener->events.empty(); }));
        EXPECT_EQ(listener->take(), std::vector<std::string>{c.answer});
    }
}

TEST_F(ImaScriptedKitTest, AnAdTagThatTricklesOrNeverEndsIsGivenUp) {
    // A usable ad in itself, so both failures below come from the transfer and not from the
    // content.
    const std::string vast = "<VAST version=\"3.0\"><Ad id=\"harbour-1\"><InLine><Creatives><Creative><Linear>"
                             "<Duration>00:00:06</Duration></Linear></Creative></Creatives></InLine></Ad></VAST>";
    const std::string failed = "failed " + std::to_string(kImaScriptedAdTagErrorCode);
    ztr::test::LoopbackServer server;
    // A byte every 2 s: given up 8 s after the request, as a silent ad tag is.
    server.get("/vast/trickle", ztr::test::Reply::trickled(vast, "text/xml"));
    loader->requestAdsWithRequest(request(server.url("/vast/trickle")));
    ASSERT_TRUE(server.waitForRequests(1));
    // Three rounds bring one byte each and take the clock to 6 s. Waiting for each byte to be sent
    // keeps the clock from running ahead of the server.
    for (std::size_t sent = 1; sent <= 3; ++sent) {
        advance(2);
        server.drip();
        ASSERT_TRUE(server.waitForTrickled(sent));
    }
    settle();
    EXPECT_TRUE(listener->events.empty());
    // This reaches 8 s in all. If each byte restarted the wait, no failure would come yet.
    advance(2);
    ASSERT_TRUE(runUntil([&] { return !listener->events.empty(); }));
    EXPECT_EQ(listener->take(), std::vector<std::string>{failed});

    // A well-formed document past the ad documents' limit is not read to its end.
    std::string huge = vast;
    // The last 7 characters are "</VAST>", so the filler goes in just before the closing tag and
    // the document stays well formed. The run of "x" alone is as long as the limit, so the whole
    // is over it.
    huge.insert(huge.size() - 7, "<!--" + std::string(HTTPBodyLimits::kAdDocument, 'x') + "-->");
    server.get("/vast/huge", ztr::test::Reply::xml(huge));
    loader->requestAdsWithRequest(request(server.url("/vast/huge")));
    ASSERT_TRUE(runUntil([&] { return !listener->events.empty(); }));
    EXPECT_EQ(listener->take(), std::vector<std::string>{failed});
}

TEST(ImaScriptedKitVAST, TheFirstLinearAdOfADocumentBecomesAPreRoll) {
    struct Case {
        const char* name;
        std::string document;
        std::string adId;  // empty: no schedule
        double duration;
    };
    // Durations are hours, minutes and seconds: 00:01:02 gives 60 + 2 = 62. An ad without an id
    // gets "ad-1", and a non-linear ad is passed over for the linear one after it. A wrapper is
    // not followed and an unreadable duration is not taken as 0: both give no schedule.
    const Case cases[] = {
        {"inline", "<VAST><Ad id=\"a\"><InLine><AdTitle>T</AdTitle><Creatives><Creative><Linear><Duration>00:01:02"
                   "</Duration></Linear></Creative></Creatives></InLine></Ad></VAST>",
         "a", 62},
        {"no id", "<VAST><Ad><InLine><Creatives><Creative><Linear><Duration>00:00:05</Duration></Linear></Creative>"
                  "</Creatives></InLine></Ad></VAST>",
         "ad-1", 5},
        {"a non-linear ad first", "<VAST><Ad id=\"n\"><InLine><Creatives><Creative><NonLinearAds/></Creative>"
                                  "</Creatives></InLine></Ad><Ad id=\"l\"><InLine><Creatives><Creative><Linear>"
                                  "<Duration>00:00:10</Duration></Linear></Creative></Creatives></InLine></Ad></VAST>",
         "l", 10},
        {"a wrapper", "<VAST><Ad id=\"w\"><Wrapper><VASTAdTagURI>http://x</VASTAdTagURI></Wrapper></Ad></VAST>", "", 0},
        {"a bad duration", "<VAST><Ad id=\"b\"><InLine><Creatives><Creative><Linear><Duration>soon</Duration>"
                           "</Linear></Creative></Creatives></InLine></Ad></VAST>",
         "", 0},
        {"not XML", "<html><body>maintenance", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto schedule = imaScriptedScheduleFromVAST(c.document);
        if (c.adId.empty()) {
            EXPECT_FALSE(schedule);
            continue;
        }
        ASSERT_TRUE(schedule);
        ASSERT_EQ(schedule->breaks.size(), 1u);
        EXPECT_EQ(schedule->breaks[0].timeOffset, 0);
        EXPECT_EQ(schedule->breaks[0].ads[0].adId, c.adId);
        EXPECT_EQ(schedule->breaks[0].ads[0].duration, c.duration);
    }
}

// A stream-side loader that answers every stream request at once.
class ImaTestStreamLoader : public IMAAdsLoader {
public:
    std::shared_ptr<IMASettings> settings() const override { return nullptr; }
    std::shared_ptr<IMAAdsLoaderDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMAAdsLoaderDelegate> d) override { delegate_ = std::move(d); }
    void requestAdsWithRequest(std::shared_ptr<IMAAdsRequest>) override {}
    // Counts the request even if no delegate is left, then answers within the call. Code 7 is this
    // loader's mark, so seeing it shows that the request came here.
    void requestStreamWithRequest(std::shared_ptr<IMAStreamRequest> request) override {
        ++streams;
        if (auto d = delegate())
            d->failedWithErrorData(*this, std::make_shared<IMAAdLoadingErrorData>(std::make_shared<IMAAdError>(7, "")));
    }
    void contentComplete() override {}
    int streams = 0;

private:
    std::weak_ptr<IMAAdsLoaderDelegate> delegate_;
};

TEST_F(ImaScriptedKitTest, StreamRequestsGoToTheStreamLoaderOrFail) {
    auto stream = std::make_shared<IMALiveStreamRequest>("asset-key", nullptr, nullptr);
    loader->requestStreamWithRequest(stream);
    settle();
    EXPECT_EQ(listener->take(), std::vector<std::string>{"failed " + std::to_string(kImaScriptedNoStreamLoaderErrorCode)});
    auto streamLoader = std::make_shared<ImaTestStreamLoader>();
    // Set after the loader was made and used, so the loader must look for a stream loader at the
    // time of each request.
    kit->setStreamLoader(streamLoader);
    loader->requestStreamWithRequest(stream);
    // There is no settle() here, as both the forwarding and the answer happen inside the call. The
    // test gives the stream loader no delegate, so the kit must hand over the asking loader's
    // before it forwards.
    EXPECT_EQ(streamLoader->streams, 1);
    EXPECT_EQ(listener->take(), std::vector<std::string>{"failed 7"});  // answered to whoever asked
}

TEST_F(ImaScriptedKitTest, NamesTheKitNoLongerKnowsAreNotFound) {
    EXPECT_TRUE(kit->hasInterfaceNamed("IMAAdsManagerDelegate"));
    EXPECT_TRUE(kit->hasClassNamed("IMAAdView"));
    EXPECT_FALSE(kit->hasClassNamed("IMAUnknownView"));
    // Takes out just the one name; the other view class below is still found.
    kit->forgetName("IMAAdView");
    EXPECT_FALSE(kit->hasClassNamed("IMAAdView"));
    EXPECT_TRUE(kit->hasClassNamed("IMAAdPlayerView"));
}

TEST(ImaKitRedaction, OnlyTheValuesOfPpidPairsBecomeSecrets) {
    struct Case {
        const char* text;
        const char* redacted;
    };
    // After a plain "=", the value runs to a plain "&", a "#" or the end, so "r%26s" goes as a
    // whole. After an encoded "=", it stops at the encoded "&", which keeps "%26k%3Dv". Upper and
    // lower case both match, in the key and in the encoding, and "%40" counts as part of the
    // value.
    const Case cases[] = {
        {"https://a.test/t?iu=1&ppid=reader-7", "https://a.test/t?iu=1&ppid=<secret>"},
        {"https://a.test/t?ppid=r&x=1#f", "https://a.test/t?ppid=<secret>&x=1#f"},
        // Inside an encoded "cust_params", first or after an encoded "&".
        {"/t?cust_params=ppid%3Dr%26k%3Dv&ppid=r", "/t?cust_params=ppid%3D<secret>%26k%3Dv&ppid=<secret>"},
        {"/t?cust_params=k%3Dv%26PPID%3dr%40x", "/t?cust_params=k%3Dv%26PPID%3d<secret>"},
        // A custom-parameter string of a stream request.
        {"ge=m&ppid=r%26s&vid=abc", "ge=m&ppid=<secret>&vid=abc"},
        // Other keys that merely contain the name, and empty values, stay.
        {"/t?appid=1&xppid=2&ppid=", "/t?appid=1&xppid=2&ppid="},
        {"no pairs at all", "no pairs at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(imaRedactedPpid(c.text), c.redacted) << c.text;

    // The "ppid" entry loses its whole value, the custom-parameter string only the value of its
    // pair, and "sz" stays.
    Value parameters = Value::dictionary({{"ppid", Value("r")},
                                          {kIMAStreamParamCustomParameters, Value("ppid=r&vid=abc")},
                                          {"sz", Value("1x1")}});
    EXPECT_EQ(imaRedactedAdTagParameters(parameters),
              Value::dictionary({{"ppid", Value(kKitRedactedSecret)},
                                 {kIMAStreamParamCustomParameters, Value("ppid=<secret>&vid=abc")},
                                 {"sz", Value("1x1")}}));
    EXPECT_EQ(parameters["ppid"], Value("r"));  // the request's own parameters are left as they are
}

}  // namespace ima_scripted_kit_tests
