#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMMDialogResourceProvider.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/StitchedAdSessionKit.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

namespace ztr::test {

// An HLS media playlist of `seconds` in 10-second segments that need no
// network (a VOD with an end, or a live window without one).
inline std::string mdialogPlaylist(int seconds, bool live = false) {
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n";
    if (!live) text += "#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (int start = 0, n = 0; start < seconds; start += 10, ++n)
        text += "#EXTINF:" + std::to_string(std::min(10, seconds - start)) + ".0,\nnone:segment" + std::to_string(n) +
                ".ts\n";
    if (!live) text += "#EXT-X-ENDLIST\n";
    return text;
}

// A provider delegate that plays what the provider loads on its own player
// (as the playlist manager does) and writes down the ad reports too.
class MDialogHost : public RecordingProviderDelegate {
public:
    MDialogHost() { player = std::make_shared<QOLMPlayer>(); }

    void resourceProviderLoadCompleted(const Provider& provider) override {
        calls.push_back("loadCompleted");
        if (!playsOnLoad) return;
        auto item = provider->resourcePlayerItem();
        if (!item) return;
        items.push_back(item);
        player->replaceCurrentItemWithPlayerItem(item);
        player->playInternal();
    }
    // Seeks jump the item's time; what matters here is what the provider makes of them.
    void resourceProviderDidEncounterTimeJump(const Provider&) override {}
    void didStartAdSlotWithModel(const Provider&, const AdModel& model) override {
        calls.push_back("slotStart pod=" + std::to_string(model->podIndex()));
    }
    void didEndAdSlotWithModel(const Provider&, const AdModel&) override { calls.push_back("slotEnd"); }
    void didStartAd(const Provider&, const AdModel&) override { calls.push_back("adStart"); }
    void didEndAd(const Provider&, const AdModel&) override { calls.push_back("adEnd"); }
    void didEncounterQuartileEvent(const Provider&, QOLMQuartileEvent quartile, const AdModel&) override {
        calls.push_back("quartile " + std::to_string(rawValue(quartile)));
    }
    void adDidProgressTo(const Provider&, double adTime, double duration) override {
        progress.push_back(adTime);
        (void)duration;
    }

    // The calls without the given kinds (by their first word).
    std::vector<std::string> without(std::initializer_list<std::string> kinds) const {
        std::vector<std::string> kept;
        for (const auto& call : calls) {
            std::string first = call.substr(0, call.find(' '));
            if (std::find(kinds.begin(), kinds.end(), first) == kinds.end()) kept.push_back(call);
        }
        return kept;
    }

    bool playsOnLoad = true;
    std::vector<std::shared_ptr<QOLMPlayerItem>> items;
    std::vector<double> progress;
};

// Stitched streams served from the loopback server, a session kit scripted
// per test, and a provider with a complete configuration on a phone.
class QOLMMDialogTest : public QOLMPlaybackTest {
protected:
    void SetUp() override {
        QOLMPlaybackTest::SetUp();
        for (const char* name : {"master", "master_hd", "master_low"})
            server.get(std::string("/stitched/") + name + ".m3u8", Reply::text(mdialogPlaylist(600), 200, kPlaylistType));
        server.get("/stitched/live.m3u8", Reply::text(mdialogPlaylist(60, true), 200, kPlaylistType));
        previousBundle = platform::Bundle::main().bundlePath();
    }
    void TearDown() override {
        platform::Bundle::setMainPath(previousBundle);
        QOLMPlaybackTest::TearDown();
    }

    // A 600-second stream with the given breaks.
    platform::StitchedAdStreamScript vodScript(std::vector<platform::StitchedAdStreamScript::Break> breaks = {},
                                               double duration = 600) {
        platform::StitchedAdStreamScript script;
        script.manifestURL = server.url("/stitched/master.m3u8");
        script.hdManifestURL = server.url("/stitched/master_hd.m3u8");
        script.lowBitrateManifestURL = server.url("/stitched/master_low.m3u8");
        script.breaks = std::move(breaks);
        script.duration = duration;
        return script;
    }
    std::shared_ptr<QOLMMDialogResourceConfiguration> makeConfiguration() {
        auto c = std::make_shared<QOLMMDialogResourceConfiguration>();
        c->setSubdomain("ztrnews");
        c->setApiKey("api-key-0001");
        c->setIPhoneAppKey("phone-app-key");
        c->setIPadAppKey("pad-app-key");
        c->setMPXRefID("asset-1");
        return c;
    }
    // The provider of `configuration` (the standard one when none) with the host as delegate.
    std::shared_ptr<QOLMMDialogResourceProvider> makeProvider(
        std::shared_ptr<QOLMMDialogResourceConfiguration> c = nullptr) {
        config = c ? std::move(c) : makeConfiguration();
        provider = QOLMMDialogResourceProvider::create(config);
        provider->setDelegate(host);
        return provider;
    }
    // Kicks the load off and waits until the loaded item is ready to play.
    bool loadAndPlay() {
        provider->kickOffResourceLoad();
        settle();
        if (host->items.empty()) return false;
        return waitForStatus(*host->items.back());
    }
    // The main bundle becomes a temporary one with these Info.plist entries.
    void useBundleInfo(platform::Value info) {
        bundle = std::make_unique<TempDir>();
        platform::plist::writeFileAtomically(bundle->file("Info.plist"), info, platform::plist::Format::XML);
        platform::Bundle::setMainPath(bundle->path());
    }
    std::shared_ptr<platform::StitchedAdStream> stream() const { return provider ? provider->mDialogStream() : nullptr; }
    double playerTime() const { return platform::CMTimeGetSeconds(host->player->currentTime()); }

    std::shared_ptr<MDialogHost> host = std::make_shared<MDialogHost>();
    std::shared_ptr<QOLMMDialogResourceConfiguration> config;
    std::shared_ptr<QOLMMDialogResourceProvider> provider;
    std::unique_ptr<TempDir> bundle;
    std::string previousBundle;
};

}  // namespace ztr::test
