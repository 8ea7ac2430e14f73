/*
 * Provides the fixture, the recording delegate and the playlist text that the DAI provider tests
 * share. scriptStream puts a generated playlist on the local server and queues a kit answer
 * pointing at it; play then starts a provider whose callbacks go through the tee to the manager.
 * playTo moves the virtual clock in small steps until the player reaches a time. Script the stream
 * before calling play, because the provider's stream request takes the queued answer.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMDAIResourceConfiguration.h"
#include "QOLMDAIResourceProvider.h"
#include "platform/kits/ImaStreamScriptedKit.h"
#include "platform/kits/KitScript.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

namespace ztr::test {

// A VOD media playlist of the given length, in segments of up to 10 s. The
// segments are not fetched (no http URL), so playback never waits for the
// network while the virtual clock runs.
inline std::string daiStreamPlaylist(double seconds) {
    // The target duration of 10 matches the longest segment made below, as HLS requires that no
    // segment exceed it.
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n"
                       "#EXT-X-PLAYLIST-TYPE:VOD\n";
    double left = seconds;
    // A length of 25 s gives segments of 10, 10 and 5 s, and 600.4 s gives sixty of 10 s and one
    // of 0.4 s. The small threshold keeps a rounding remainder of the repeated subtraction from
    // adding a segment of practically no length.
    for (int i = 0; left > 1e-6; ++i) {
        double d = std::min(10.0, left);
        // Large enough for the format: the fixed text and a duration of up to 10.000 take 36
        // characters, which leaves ample room for the segment number.
        char line[64];
        std::snprintf(line, sizeof line, "#EXTINF:%.3f,\nscripted:segment%d.ts\n", d, i);
        text += line;
        left -= d;
    }
    return text + "#EXT-X-ENDLIST\n";
}

// Writes whole numbers without decimals, so that expected strings can say offset=285, where
// std::to_string would give 285.000000.
inline std::string daiNumber(double value) { return platform::text_reading::numberText(value); }

// Stands between the DAI provider and the playlist manager: writes down
// every callback with what matters of it, then passes it on.
class DAIDelegateTee : public QOLMResourceProviderDelegate {
public:
    // A weak reference, so the tee does not keep the manager alive. Once the target is gone,
    // callbacks are still written down, and the methods that return something answer null or no
    // value.
    std::weak_ptr<QOLMResourceProviderDelegate> target;
    // One line of text per recorded callback, in order of arrival. Progress reports are kept apart
    // below, because one arrives with many clock steps and they would swamp the list.
    std::vector<std::string> calls;
    // (ad time, break time, duration) of each ad progress report.
    std::vector<std::vector<double>> adProgress;
    // Runs once at the next player request (then forgotten).
    std::function<void()> onNextPlayerRequest;

    void resourceProviderLoadCompleted(const Provider& p) override {
        // The recording methods write their line before passing the call on. If the target's
        // reaction sets off further callbacks, these then follow their cause in the list.
        calls.push_back("loadCompleted");
        if (auto t = target.lock()) t->resourceProviderLoadCompleted(p);
    }
    std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider& p) override {
        // The hook is taken out of its member before it runs, so a player request made from inside
        // the hook cannot start it again. It runs before the target is asked, which lets a test
        // change state at exactly that point.
        if (auto hook = std::exchange(onNextPlayerRequest, nullptr)) hook();
        auto t = target.lock();
        return t ? t->playerForResourceProvider(p) : nullptr;
    }
    std::shared_ptr<platform::IMAAdsLoader> imaAdsLoaderForResourceProvider(const Provider& p) override {
        auto t = target.lock();
        return t ? t->imaAdsLoaderForResourceProvider(p) : nullptr;
    }
    std::optional<bool> pausedStateForResourceProvider(const Provider& p) override {
        auto t = target.lock();
        return t ? t->pausedStateForResourceProvider(p) : std::nullopt;
    }
    void didStartAdSlotWithModel(const Provider& p, const AdModel& m) override {
        calls.push_back("slotStart " + pod(m));
        if (auto t = target.lock()) t->didStartAdSlotWithModel(p, m);
    }
    void didEndAdSlotWithModel(const Provider& p, const AdModel& m) override {
        calls.push_back("slotEnd " + pod(m));
        if (auto t = target.lock()) t->didEndAdSlotWithModel(p, m);
    }
    void didStartAd(const Provider& p, const AdModel& m) override {
        // Gives, for example, "adStart mid1a pod=1 offset=285 1/2" for the first of two ads. An ad
        // without an id shows as "-".
        calls.push_back("adStart " + m->adID().value_or("-") + " " + pod(m) + " " +
                        std::to_string(m->adPositionInPod()) + "/" + std::to_string(m->totalAdsInPod()));
        if (auto t = target.lock()) t->didStartAd(p, m);
    }
    void didEndAd(const Provider& p, const AdModel& m) override {
        calls.push_back("adEnd " + m->adID().value_or("-"));
        if (auto t = target.lock()) t->didEndAd(p, m);
    }
    void didEncounterErrorLoadingAd(const Provider& p, const platform::ErrorPtr& e) override {
        // Three prefixes keep the kinds of failure apart in the list: loadAdError for ads that
        // failed to load, adError for ads that failed while playing, and failed for playback
        // itself.
        calls.push_back("loadAdError " + std::to_string(e->code()) + " " + e->localizedDescription());
        if (auto t = target.lock()) t->didEncounterErrorLoadingAd(p, e);
    }
    void didEncounterErrorPlayingAd(const Provider& p, const platform::ErrorPtr& e) override {
        calls.push_back("adError " + std::to_string(e->code()) + " " + e->localizedDescription());
        if (auto t = target.lock()) t->didEncounterErrorPlayingAd(p, e);
    }
    void didEncounterQuartileEvent(const Provider& p, QOLMQuartileEvent q, const AdModel& m) override {
        // Writes the numeric value of the enum, so a fully played ad leaves q1, q2 and q3 between
        // its adStart and adEnd.
        calls.push_back("q" + std::to_string(static_cast<int>(q)));
        if (auto t = target.lock()) t->didEncounterQuartileEvent(p, q, m);
    }
    void adDidProgressTo(const Provider& p, double adTime, double breakTime, double duration) override {
        adProgress.push_back({adTime, breakTime, duration});
        if (auto t = target.lock()) t->adDidProgressTo(p, adTime, breakTime, duration);
    }
    void resourceProviderDidEndPlayingResource(const Provider& p) override {
        calls.push_back("endResource");
        if (auto t = target.lock()) t->resourceProviderDidEndPlayingResource(p);
    }
    void resourceProviderDidStartContent(const Provider& p) override {
        calls.push_back("contentStart");
        if (auto t = target.lock()) t->resourceProviderDidStartContent(p);
    }
    void resourceProviderDidEndContent(const Provider& p) override {
        calls.push_back("contentEnd");
        if (auto t = target.lock()) t->resourceProviderDidEndContent(p);
    }
    void resourceProviderDidRespondToUserPlayRequest(const Provider& p) override {
        // User play and pause requests and time jumps are passed on without a line, so they do not
        // show up in the expected lists.
        if (auto t = target.lock()) t->resourceProviderDidRespondToUserPlayRequest(p);
    }
    void resourceProviderDidRespondToUserPauseRequest(const Provider& p) override {
        if (auto t = target.lock()) t->resourceProviderDidRespondToUserPauseRequest(p);
    }
    void resourceProviderDidEncounterTimeJump(const Provider& p) override {
        if (auto t = target.lock()) t->resourceProviderDidEncounterTimeJump(p);
    }
    void playbackFailedWithError(const Provider& p, const platform::ErrorPtr& e) override {
        calls.push_back("failed " + std::to_string(e->code()) + " " + e->localizedDescription());
        if (auto t = target.lock()) t->playbackFailedWithError(p, e);
    }
    void userSeekStartedAtContentTime(const Provider& p, double from, double to) override {
        calls.push_back("seekStarted " + daiNumber(from) + " " + daiNumber(to));
        if (auto t = target.lock()) t->userSeekStartedAtContentTime(p, from, to);
    }
    // The trailing underscore keeps the parameter from hiding the member target, which the body
    // needs for passing the call on.
    void userSeekEndedAtContentTime(const Provider& p, double target_) override {
        calls.push_back("seekEnded " + daiNumber(target_));
        if (auto t = target.lock()) t->userSeekEndedAtContentTime(p, target_);
    }

    // The calls written down since the last take, and forgets them.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

private:
    static std::string pod(const AdModel& m) {
        return "pod=" + std::to_string(m->podIndex()) + " offset=" + daiNumber(m->adTimeOffset());
    }
};

// A playlist manager with the scripted stream kit installed.
class QOLMDAIPlaylistTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the manager it prepares becomes the tee's target
        // below.
        QOLMPlaylistTest::SetUp();
        kit = std::make_shared<platform::ImaStreamScriptedKit>();
        platform::IMAKit::install(kit);
        tee->target = manager;
    }
    void TearDown() override {
        // The kit is installed through a static call, so it is taken out again here, before the
        // base tears down, and does not reach into the next test.
        platform::IMAKit::install(nullptr);
        QOLMPlaylistTest::TearDown();
    }

    // A stream of `seconds` on the loopback server, answered to the next stream request.
    std::shared_ptr<platform::ImaScriptedStream> scriptStream(double seconds, const std::string& path = "/dai/stream.m3u8",
                                                              double answerDelay = 0) {
        server.get(path, Reply::text(daiStreamPlaylist(seconds), 200, "application/x-mpegURL"));
        auto stream = std::make_shared<platform::ImaScriptedStream>();
        stream->url = server.url(path);
        // The kit's answer and the caller share the same stream object. That is why tests can go
        // on adding breaks and errors to the returned pointer after this call, as long as they do
        // so before playing.
        platform::KitScript::shared()->script(platform::ImaStreamScriptedKit::kKitName, "requestStreamWithRequest",
                                              platform::KitAnswer::success(platform::Value(stream), answerDelay));
        return stream;
    }
    static std::vector<platform::ImaScriptedStreamAd> ads(std::vector<std::pair<std::string, double>> list) {
        std::vector<platform::ImaScriptedStreamAd> out;
        // The title is made from the id, so {"pre", 15} becomes a 15 s ad with the id pre and the
        // title "Ad pre".
        for (auto& [id, duration] : list) out.push_back({id, duration, "Ad " + id});
        return out;
    }
    // A fresh configuration for each call, so that a test can change it, for instance to live,
    // without touching another provider's.
    std::shared_ptr<QOLMDAIResourceConfiguration> vodConfiguration() {
        auto c = std::make_shared<QOLMDAIResourceConfiguration>();
        c->setApiKey("dai-key-1");
        c->setMediaAssetId("vid-1");
        c->setVodContentSourceID("cms-1");
        return c;
    }
    // The provider through the tee, played by the manager (after what comes first).
    std::shared_ptr<QOLMDAIResourceProvider> play(std::shared_ptr<QOLMDAIResourceConfiguration> configuration,
                                                  std::vector<QOLMResourceProviderPtr> after = {}) {
        auto provider = QOLMDAIResourceProvider::create(std::move(configuration));
        trace->name(provider, "dai");
        std::vector<QOLMResourceProviderPtr> list{provider};
        list.insert(list.end(), after.begin(), after.end());
        manager->loadAndPlayResourceProviders(list);
        // Set after the manager has been given the provider, so the tee stays the delegate even if
        // loading sets one of its own. Callbacks made during the load call itself therefore need
        // not pass through the tee.
        provider->setDelegate(tee);
        return provider;
    }
    std::shared_ptr<platform::ImaScriptedStreamManager> streamManager() {
        // Takes the first loader that has a stream manager and gives null while there is none, so
        // call it after waitForStream or playTo.
        for (const auto& loader : kit->loaders())
            if (auto m = loader->streamManager()) return m;
        return nullptr;
    }
    double playerSeconds() { return platform::CMTimeGetSeconds(manager->player()->currentTime()); }
    // Plays until the player's time reaches `seconds` (and the main queue is idle),
    // or until the item playing is replaced.
    void playTo(double seconds) {
        // The stream's playlist comes over real loopback HTTP: wait for it before moving the clock.
        waitForStream();
        // Remembered so that the loop can tell when the player moves on. The next item has its own
        // clock, and without the check the loop would go on playing that item towards the same
        // number of seconds.
        auto item = manager->player()->currentItem();
        // Until the time, or until the item is done.
        for (int guard = 0; guard < 100000 && playerSeconds() + 1e-9 < seconds; ++guard) {
            // Quarter-second steps set the spacing of progress reports that tests rely on;
            // reaching 16 from 0 takes 64 of them. The guard ends the loop after 100000 steps,
            // 25000 s of virtual time, if the player stands still. The 1e-9 allowance avoids an
            // extra step when the time falls short by rounding.
            advance(0.25);
            if (manager->player()->currentItem() != item) break;
        }
        settle();
    }
    void waitForStream() {
        runUntil([&] {
            auto item = manager->player() ? manager->player()->currentItem() : nullptr;
            // A status other than Unknown ends the wait, so an item that failed to load does so
            // too, not just one that is ready.
            return item && item->status() != platform::AVPlayerItemStatus::Unknown;
        });
    }
    // Counts lines, not occurrences: a line that holds the fragment twice adds one.
    std::size_t logCount(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : log->lines())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    std::shared_ptr<platform::ImaStreamScriptedKit> kit;
    // Made together with the fixture, so it exists before SetUp gives it its target.
    std::shared_ptr<DAIDelegateTee> tee = std::make_shared<DAIDelegateTee>();
};

}  // namespace ztr::test
