/*
 * Feeds ad documents to a provider under test and reads back what the provider did with them.
 * VASTDocumentServer builds XML and playlists whose tracker and media links lead back to one
 * LoopbackServer, and a test registers the results there as replies. The provider fetches them and
 * calls VASTRecordingDelegate, which a test can query directly. Afterwards vastOrderedTrace turns
 * the log into one sequence of callbacks and pings as the client saw them, while vastReceivedPings
 * gives the server's side of the same run.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMResourceProviderDelegate.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "QOLMVMAPResourceProvider.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::test {

// A provider delegate that writes down, in one ordered list and as a debug
// log line ("QOLM - EVENT ..."), what the VMAP provider tells it; so the log
// holds the callbacks and the tracking pings in the order they happened.
class VASTRecordingDelegate : public QOLMResourceProviderDelegate {
public:
    void resourceProviderLoadCompleted(const Provider&) override { note("loadCompleted"); }
    // Null until a test sets player. Without a player a claimed ad is not played, and the provider
    // hands over to the content itself.
    std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider&) override { return player; }
    std::optional<bool> pausedStateForResourceProvider(const Provider&) override { return paused; }
    void resourceProviderDidRequestAd(const Provider&) override { note("requestAd"); }
    void didStartAdSlotWithModel(const Provider&, const AdModel& m) override { note("startAdSlot " + idOf(m)); }
    void didEndAdSlotWithModel(const Provider&, const AdModel& m) override { note("endAdSlot " + idOf(m)); }
    void didStartAd(const Provider&, const AdModel& m) override {
        // Keeps the model as well, because the event text carries no more than its id.
        ads.push_back(m);
        note("startAd " + idOf(m));
    }
    void didEndAd(const Provider&, const AdModel& m) override { note("endAd " + idOf(m)); }
    void didEncounterErrorLoadingAd(const Provider&, const platform::ErrorPtr&) override { note("adLoadError"); }
    void didEncounterErrorPlayingAd(const Provider&, const platform::ErrorPtr&) override { note("adPlayError"); }
    void didEncounterQuartileEvent(const Provider&, QOLMQuartileEvent q, const AdModel&) override {
        // The quartile is written as its enum number, so expected strings depend on the numeric
        // values of QOLMQuartileEvent.
        note("quartile " + std::to_string(static_cast<int>(q)));
    }
    void adDidProgressTo(const Provider&, double adTime, double duration) override {
        // Progress has its own list and bypasses note, so repeated ticks neither fill events nor
        // appear in the ordered trace.
        progress.push_back({adTime, duration});
    }
    void resourceProviderDidStallPlayback(const Provider&) override { note("stall"); }
    void resourceProviderDidResumeFromStalledPlayback(const Provider&) override { note("resumeFromStall"); }
    void playbackFailedWithError(const Provider&, const platform::ErrorPtr& e) override {
        note("failed " + std::to_string(e->code()));
    }

    // Compares whole strings: "startAd" does not match the event "startAd ad", so callers must
    // include the id. Each comparison adds 0 or 1.
    std::size_t count(const std::string& event) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }

    std::shared_ptr<QOLMPlayer> player;
    std::optional<bool> paused;
    std::vector<std::string> events;
    std::vector<std::pair<double, double>> progress;
    std::vector<AdModel> ads;

private:
    // Tells three cases apart: a model with an id, a model without one ("?") and no model at all
    // ("(none)").
    static std::string idOf(const AdModel& m) { return m ? m->adID().value_or("?") : "(none)"; }
    void note(const std::string& event) {
        // The list has no lock, so callbacks have to arrive on the thread that reads it.
        events.push_back(event);
        qolmLog("EVENT " + event);
    }
};

// Ad documents served by a loopback server: every tracker of ad `id` is
// "/t/<id>/<event>?cb=[CACHEBUSTING]", its impression "/imp/<id>".
class VASTDocumentServer {
public:
    // Keeps a reference, so the server must outlive this object.
    explicit VASTDocumentServer(LoopbackServer& server) : server_(server) {}

    std::string trackingEvents(const std::string& id, const std::vector<std::string>& events) const {
        std::string xml = "<TrackingEvents>";
        // Of the three closing brackets after CACHEBUSTING, the first belongs to the token and the
        // other two end the CDATA section. Dropping one would break the token or the XML.
        for (const auto& e : events)
            xml += "<Tracking event=\"" + e + "\"><![CDATA[" + server_.url("/t/" + id + "/" + e) +
                   "?cb=[CACHEBUSTING]]]></Tracking>";
        return xml + "</TrackingEvents>";
    }

    // An inline ad with one linear creative and the given media files ("<MediaFile ...>" elements).
    std::string inlineAd(const std::string& id, const std::string& duration, const std::string& mediaFiles,
                         const std::vector<std::string>& events = kAllEvents) const {
        // The arguments go in unescaped, so they must already be valid XML text. The impression
        // sits in CDATA while the error and click links are plain text, so parsing has to cope
        // with both forms.
        return "<Ad id=\"" + id + "\"><InLine><AdSystem>Test</AdSystem><AdTitle>Title " + id +
               "</AdTitle><Description>About " + id + "</Description><Impression><![CDATA[" +
               server_.url("/imp/" + id) + "]]></Impression><Error>" + server_.url("/err/" + id) +
               "</Error><Creatives><Creative id=\"" + id + "-c\"><Linear><Duration>" + duration + "</Duration>" +
               trackingEvents(id, events) + "<VideoClicks><ClickThrough>https://advertiser.example/" + id +
               "</ClickThrough><ClickTracking>" + server_.url("/click/" + id) +
               "</ClickTracking></VideoClicks><MediaFiles>" + mediaFiles +
               "</MediaFiles></Linear></Creative></Creatives></InLine></Ad>";
    }
    std::string wrapperAd(const std::string& id, const std::string& next,
                          const std::vector<std::string>& events = kAllEvents) const {
        // Carries trackers like an inline ad but no duration or media files, which have to come
        // from the document that next leads to. Here next is a full URL, unlike the server path
        // that vmap takes.
        return "<Ad id=\"" + id + "\"><Wrapper><AdSystem>Test</AdSystem><Impression>" + server_.url("/imp/" + id) +
               "</Impression><VASTAdTagURI><![CDATA[" + next + "]]></VASTAdTagURI><Creatives><Creative><Linear>" +
               trackingEvents(id, events) + "<VideoClicks><ClickTracking>" + server_.url("/click/" + id) +
               "</ClickTracking></VideoClicks></Linear></Creative></Creatives></Wrapper></Ad>";
    }
    std::string mediaFile(const std::string& path, int bitrate) const {
        return "<MediaFile delivery=\"progressive\" bitrate=\"" + std::to_string(bitrate) + "\"><![CDATA[" +
               server_.url(path) + "]]></MediaFile>";
    }
    // An empty argument gives a well-formed document without ads, which is how a test gets the "no
    // ads" case.
    static std::string vast(const std::string& ads) { return "<VAST version=\"3.0\">" + ads + "</VAST>"; }
    std::string vmap(const std::string& breakId, const std::string& adTagPath) const {
        return "<vmap:VMAP xmlns:vmap=\"http://www.iab.net/videosuite/vmap\" version=\"1.0\">"
               "<vmap:AdBreak timeOffset=\"start\" breakType=\"linear\" breakId=\"" +
               breakId + "\"><vmap:AdSource id=\"s\"><vmap:AdTagURI templateType=\"vast3\"><![CDATA[" +
               server_.url(adTagPath) + "]]></vmap:AdTagURI></vmap:AdSource></vmap:AdBreak></vmap:VMAP>";
    }
    // An 8-second (four 2-second segments) or a 2-second ad stream.
    void serveAdMedia(const std::string& path, int segments = 4) {
        // The segment names are relative to the playlist, and the length is the sum of the EXTINF
        // values: 4 segments of 2.0 make 8 seconds. The closing ENDLIST tag marks the stream as
        // finished, so that sum is its full length.
        std::string playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n";
        for (int i = 0; i < segments; ++i) playlist += "#EXTINF:2.0,\nad" + std::to_string(i) + ".ts\n";
        server_.get(path, Reply::text(playlist + "#EXT-X-ENDLIST\n", 200, kPlaylistType));
    }

    // Serves as the default argument of the builders above, which may name a member declared later
    // in the class. Being inline, it has one definition however many test files include this
    // header.
    static inline const std::vector<std::string> kAllEvents = {"start",    "creativeView", "firstQuartile",
                                                               "midpoint", "thirdQuartile", "complete",
                                                               "pause",    "resume",        "mute"};

private:
    LoopbackServer& server_;
};

// The callbacks and pings of the log, in order: "requestAd", "ping /imp/w1", ...
inline std::vector<std::string> vastOrderedTrace(const platform::LogCapture& log, const std::string& baseURL) {
    std::vector<std::string> trace;
    const std::string event = "QOLM - EVENT ", ping = "QOLM - Pinging VAST tracking URL - ";
    for (const auto& line : log.lines()) {
        // Calling rfind with position 0 tests for a prefix, so a line that has the text further
        // along is skipped.
        if (line.rfind(event, 0) == 0) {
            trace.push_back(line.substr(event.size()));
        } else if (line.rfind(ping, 0) == 0) {
            std::string url = line.substr(ping.size());
            // A URL on another host keeps its full form, so it stands out from the shortened local
            // paths.
            if (url.rfind(baseURL, 0) == 0) url = url.substr(baseURL.size());
            // Cuts the query, whose cache-busting number varies: "/t/in/start?cb=123" becomes
            // "ping /t/in/start". Without a question mark find returns npos and the whole URL
            // stays.
            trace.push_back("ping " + url.substr(0, url.find('?')));
        }
    }
    return trace;
}

// The ping paths the server received (without queries), in arrival order.
inline std::vector<std::string> vastReceivedPings(const LoopbackServer& server) {
    std::vector<std::string> paths;
    // Keeps trackers and impressions; document, media, click and error requests are left out.
    for (const auto& r : server.requests())
        if (r.path.rfind("/t/", 0) == 0 || r.path.rfind("/imp/", 0) == 0) paths.push_back(r.path);
    return paths;
}

}  // namespace ztr::test
