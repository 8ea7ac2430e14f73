/*
 * Loads media files and segmented streams from the test server into a player and checks what the
 * item reports: status, duration, tracks, errors, timed metadata and stalls. The fixture's load
 * makes an item current and waits for its status. A test then moves playback with advance and
 * reads the item or its recorders. Recorders are created before the playback they observe, since
 * they count what happens after that point. One test works in a child process instead, because it
 * has to see which shared libraries are loaded before a container has been opened.
 */
#include <gtest/gtest.h>

#include <link.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/AVError.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaByteSource.h"
#include "platform/media/MediaDemuxer.h"
#include "platform/net/HTTPError.h"
#include "tests/platform/media/MediaTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class ProgressiveMediaTest : public MediaTest {
protected:
    // Answers with a ranged fixture, so the client can fetch parts of the file. Tests that need a
    // whole-file answer register Reply::fixture on the server directly.
    void serveFile(const std::string& path, const std::string& fixture, const std::string& type) {
        server.get(path, rangedFixture("media/" + fixture, type));
    }
    // Makes the item current before waiting, and replaces whatever item an earlier call left in
    // the shared player. A wait that fails is reported but does not stop the test, and a Failed
    // status is returned like any other, so callers must assert the status they need.
    std::shared_ptr<AVPlayerItem> load(const std::string& urlText) {
        auto item = AVPlayerItem::playerItemWithURL(url(urlText));
        player->replaceCurrentItemWithPlayerItem(item);
        EXPECT_TRUE(waitForStatus(*item)) << urlText;
        return item;
    }
    static double seconds(const CMTime& t) { return CMTimeGetSeconds(t); }

    std::shared_ptr<AVPlayer> player = std::make_shared<AVPlayer>();
};

// Whether a loaded object's file name contains `part`.
bool progressiveMediaLoaded(const char* part) {
    // The callback of dl_iterate_phdr is a plain function pointer, so its lambda can't capture.
    // The search term and the result travel through the data pointer in this struct instead.
    struct Search {
        const char* part;
        bool found = false;
    } search{part};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // The name pointer is checked before a string is built from it, since building a
            // std::string from null is undefined.
            if (info->dlpi_name && std::string(info->dlpi_name).find(s->part) != std::string::npos) s->found = true;
            // Zero tells dl_iterate_phdr to go on to the next object; any other value would end
            // the walk.
            return 0;
        },
        &search);
    return search.found;
}

// In a fresh process: nothing of libavformat until the first container opens, then the module and it.
[[noreturn]] void openTheFirstContainer() {
    // Exits with 1, which the parent's check for exit code 0 turns into a test failure. Ordinary
    // gtest expectations would only be recorded inside the child.
    auto fail = [](const char* what) {
        std::fputs(what, stderr);
        std::exit(1);
    };
    // Has to come before the open below. Together with the check after it, this shows that the
    // open itself brought both libraries in, not the program's start.
    if (progressiveMediaLoaded("libztrdemux") || progressiveMediaLoaded("libavformat")) fail("loaded at start");
    std::ifstream in(std::string(ZTR_TEST_FIXTURES_DIR) + "/media/clip.mp4", std::ios::binary);
    std::ostringstream bytes;
    // Copies the whole file into memory, so the demuxer reads from a MemoryByteSource and neither
    // a server nor a player takes part.
    bytes << in.rdbuf();
    std::string problem;
    auto demuxer = MediaDemuxer::open(std::make_shared<MemoryByteSource>(bytes.str()), &problem);
    if (!demuxer || demuxer->streams().empty()) fail(problem.c_str());
    // The demuxer is still alive here, so the libraries are looked for while it is in use.
    if (!progressiveMediaLoaded("libztrdemux") || !progressiveMediaLoaded("libavformat")) fail("not loaded");
    std::exit(0);
}

TEST_F(ProgressiveMediaTest, TheDemuxerLoadsWhenTheFirstContainerOpens) {
    // The threadsafe style runs the test binary again for the child rather than just forking. A
    // plain fork would inherit libraries that earlier tests had loaded, and the check at the start
    // would then fail depending on test order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openTheFirstContainer(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProgressiveMediaTest, AnMP4OpensWithItsDurationTracksAndSizeAndPlaysToItsEnd) {
    serveFile("/ads/clip.mp4", "clip.mp4", "video/mp4");
    auto item = load(server.url("/ads/clip.mp4"));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay) << item->error()->description();
    EXPECT_NEAR(seconds(item->duration()), 3.0, 0.01);
    EXPECT_EQ(item->presentationSize(), (CGSize{160, 90}));
    ASSERT_EQ(item->tracks().size(), 2u);
    auto video = item->tracks()[0]->assetTrack();
    EXPECT_EQ(video->mediaType(), AVMediaTypeVideo);
    EXPECT_EQ(video->naturalSize(), (CGSize{160, 90}));
    EXPECT_NEAR(video->nominalFrameRate(), 10, 0.01);
    EXPECT_EQ(video->codec(), "avc1");
    EXPECT_EQ(item->tracks()[1]->assetTrack()->mediaType(), AVMediaTypeAudio);
    EXPECT_EQ(item->accessLog()->events()[0]->URI, server.url("/ads/clip.mp4"));
    // Read through range requests of our own client.
    auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test: the header must
    // begin with "bytes=".
    for (const auto& r : requests) EXPECT_EQ(r.header("Range").rfind("bytes=", 0), 0u) << r.target;

    NotificationRecorder ended(AVPlayerItemDidPlayToEndTimeNotification, Value(item));
    NotificationRecorder stalled(AVPlayerItemPlaybackStalledNotification, Value(item));
    player->play();
    // Stops 0.1 s short of the 3 s duration, so the end notification is shown to come at 2.9 + 0.1
    // = 3.0 and not before.
    advance(2.9);
    EXPECT_EQ(ended.count(), 0u);
    EXPECT_NEAR(seconds(item->currentTime()), 2.9, 1e-6);
    advance(0.1);
    EXPECT_EQ(ended.count(), 1u);
    EXPECT_EQ(stalled.count(), 0u);
}

TEST_F(ProgressiveMediaTest, SoundFilesOpenWithTheirDurationAndOneAudioTrack) {
    serveFile("/tone.m4a", "tone.m4a", "audio/mp4");
    serveFile("/tone.mp3", "tone.mp3", "audio/mpeg");
    // A server that ignores ranges and sends the whole file is read from that answer.
    server.get("/whole/tone.m4a", Reply::fixture("media/tone.m4a", "audio/mp4"));
    // No extension: the first bytes decide.
    serveFile("/stream?id=7", "tone.mp3", "application/octet-stream");
    struct Case {
        const char* path;
        double duration;
    };
    // The tolerance of 0.03 below is smaller than the 0.06 between the two expected durations, so
    // an MP3 reported as 2.0 s would fail.
    for (const Case& c : {Case{"/tone.m4a", 2.0}, Case{"/tone.mp3", 2.06}, Case{"/whole/tone.m4a", 2.0},
                          Case{"/stream?id=7", 2.06}}) {
        SCOPED_TRACE(c.path);
        auto item = load(server.url(c.path));
        ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay) << item->error()->description();
        EXPECT_NEAR(seconds(item->duration()), c.duration, 0.03);
        ASSERT_EQ(item->tracks().size(), 1u);
        EXPECT_EQ(item->tracks()[0]->assetTrack()->mediaType(), AVMediaTypeAudio);
        // With no video track there is no picture to measure, so the size stays at its default
        // value.
        EXPECT_EQ(item->presentationSize(), CGSize{});
    }
}

TEST_F(ProgressiveMediaTest, WhatIsNotPlayableMediaFailsWithAClearErrorAndNeverHangs) {
    serveFile("/page.mp4", "not-media.mp4", "text/html");
    serveFile("/cut.mp4", "truncated-index-first.mp4", "video/mp4");
    serveFile("/cut-index.mp4", "truncated-index-last.mp4", "video/mp4");
    server.get("/gone.mp4", Reply::withStatus(404));
    // The literal is split after \x18 because a hex escape takes in every hex digit that follows.
    // Joined up, the f of "ftyp" would become part of the escape.
    server.get("/short-body.mp4", Reply::truncated("\0\0\0\x18" "ftypmp42", 5000, "video/mp4"));
    // libavformat opens nothing itself: lists that name other resources are not media here.
    server.get("/list.mp4", Reply::text("ffconcat version 1.0\nfile " + server.url("/secret.mp4") + "\n"));
    // The listed file is real, playable media, so following the list would find something to
    // fetch. The loop at the end of the test checks that no request for it was made.
    server.get("/secret.mp4", rangedFixture("media/clip.mp4", "video/mp4"));
    struct Case {
        const char* name;
        std::string url;
        long long code;
        std::string reasonHas;
        long long underlyingCode;  // of kURLErrorDomain; 0 for none
    };
    const Case cases[] = {
        {"not media", server.url("/page.mp4"), AVErrorFileFormatNotRecognized, "not a media container", 0},
        {"a list of files", server.url("/list.mp4"), AVErrorFileFormatNotRecognized, "not a media container", 0},
        {"cut short, index first", server.url("/cut.mp4"), AVErrorFileFailedToParse, "ends at", 0},
        {"cut short, index last", server.url("/cut-index.mp4"), AVErrorFileFormatNotRecognized, "", 0},
        {"404", server.url("/gone.mp4"), AVErrorUnknown, "HTTP 404", kURLErrorBadServerResponse},
        {"body cut in transfer", server.url("/short-body.mp4"), AVErrorUnknown, "", kURLErrorNetworkConnectionLost},
        {"ftp", "ftp://127.0.0.1/a.mp4", AVErrorUnknown, "", kURLErrorUnsupportedURL},
        {"file", "file:///tmp/a.mp4", AVErrorUnknown, "", kURLErrorUnsupportedURL},
    };
    // An ASSERT that fails in this loop leaves the whole test, so the cases after it do not run.
    // SCOPED_TRACE names the case that was reached.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = load(c.url);
        ASSERT_EQ(item->status(), AVPlayerItemStatus::Failed);
        ASSERT_TRUE(item->error());
        EXPECT_EQ(item->error()->domain(), AVFoundationErrorDomain);
        EXPECT_EQ(item->error()->code(), c.code) << item->error()->description();
        std::string reason = item->error()->userInfo()[kLocalizedFailureReasonErrorKey].stringValue();
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << reason;
        auto underlying = item->error()->userInfo()[kUnderlyingErrorKey].objectAs<Error>();
        // The expected cause is compared only where the table gives a code. With 0, an underlying
        // error is neither required nor ruled out.
        if (c.underlyingCode) {
            ASSERT_TRUE(underlying);
            EXPECT_EQ(underlying->domain(), kURLErrorDomain);
            EXPECT_EQ(underlying->code(), c.underlyingCode);
        }
    }
    for (const auto& r : server.requests()) EXPECT_NE(r.path, "/secret.mp4");
}

// --- Streams: segments demuxed on the way ---

TEST_F(ProgressiveMediaTest, ID3FramesInTheSegmentsArriveAsTimedMetadataAtTheirTimes) {
    serve("/id3/id3.m3u8", "id3/id3.m3u8");
    for (int i = 0; i < 3; ++i) {
        std::string name = "id3_" + std::to_string(i) + ".ts";
        server.get("/id3/" + name, Reply::fixture("media/id3/" + name, "video/mp2t"));
    }
    auto item = load(server.url("/id3/id3.m3u8"));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
    std::vector<std::pair<double, std::vector<AVMetadataItemPtr>>> arrived;
    // The callback refers to locals of this test, so the observer is removed below before they go
    // out of scope.
    item->addObserver(this, "timedMetadata", KeyValueObservingOptionNew, [&](const std::string&, const Value&) {
        arrived.emplace_back(seconds(item->currentTime()), item->timedMetadata());
    });
    player->play();
    // Sixty steps of 0.1 s cover 6 s, which goes past the last cue at 4.5 s. The steps match the
    // tolerance of 0.1 s, because the arrival time is read from the item's clock inside the
    // callback.
    for (int step = 0; step < 60; ++step) advance(0.1);
    item->removeObserver(this, "timedMetadata");

    const std::vector<std::pair<double, std::string>> expected = {{0.5, "one"}, {2.5, "two"}, {4.5, "three"}};
    // Must be an ASSERT, since the loop indexes both lists by the expected size.
    ASSERT_EQ(arrived.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].second);
        // Within a tenth of a second: the first segment's sound starts a little before its picture.
        EXPECT_NEAR(arrived[i].first, expected[i].first, 0.1);
        // One change delivers both frames of a cue, in a fixed order: the text frame first, then
        // the private frame with the same word as raw bytes.
        const auto& items = arrived[i].second;
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]->keySpace(), AVMetadataKeySpaceID3);
        EXPECT_EQ(items[0]->identifier(), "id3/TXXX");
        EXPECT_EQ(items[0]->stringValue().string(), expected[i].second);
        EXPECT_EQ(items[0]->extraAttributes()["info"].string(), "cue");
        EXPECT_NEAR(seconds(items[0]->time()), expected[i].first, 0.1);
        EXPECT_EQ(items[1]->identifier(), "id3/PRIV");
        EXPECT_EQ(items[1]->dataValue().dataBytes(), expected[i].second);
        EXPECT_EQ(items[1]->extraAttributes()["info"].string(), "com.example.ztr");
    }
}

TEST_F(ProgressiveMediaTest, ASegmentHeldBackStallsPlaybackUntilItArrives) {
    // 17 two-second segments: the first 30 s load with the asset, the 16th is held.
    std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (int i = 0; i < 17; ++i) {
        std::string path = "/long/" + std::to_string(i) + ".ts";
        playlist += "#EXTINF:2.0,\n" + std::to_string(i) + ".ts\n";
        // Three fixtures are reused in turn, so segment 15 carries the content of id3_0 (15 % 3 =
        // 0). The playlist still gives 17 × 2 = 34 s in total.
        Reply segment = Reply::fixture("media/id3/id3_" + std::to_string(i % 3) + ".ts", "video/mp2t");
        // Only index 15 is held. It covers 30 s to 32 s, so playback can run up to exactly 30 s
        // without it.
        server.get(path, i == 15 ? std::move(segment).hold() : std::move(segment));
    }
    serveText("/long/index.m3u8", playlist + "#EXT-X-ENDLIST\n");
    auto item = load(server.url("/long/index.m3u8"));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
    EXPECT_NEAR(seconds(item->duration()), 34, 1e-9);
    // Makes sure the request for the held segment has reached the server before playback starts,
    // so the stall does not depend on how fast that request is sent.
    ASSERT_TRUE(server.waitForHeld(1));

    NotificationRecorder stalled(AVPlayerItemPlaybackStalledNotification, Value(item));
    NotificationRecorder ended(AVPlayerItemDidPlayToEndTimeNotification, Value(item));
    ChangeRecorder status(*item, "status");
    player->play();
    // Fifteen segments of 2 s end at 30 s. At 29.9 there is still media to play, and the next 0.1
    // s uses it up.
    advance(29.9);
    EXPECT_EQ(stalled.count(), 0u);
    advance(0.1);
    EXPECT_EQ(stalled.count(), 1u);
    EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
    EXPECT_EQ(player->reasonForWaitingToPlay(), AVPlayerWaitingToMinimizeStallsReason);
    // Time passes for the player but not for the item, which stays at 30 s. The empty list of
    // changes then shows that a stall leaves the status alone.
    advance(5);
    EXPECT_NEAR(seconds(item->currentTime()), 30, 1e-6);
    EXPECT_TRUE(status.changes.empty());

    // The segment arrives: the status is announced again and playback goes on to the end.
    server.release();
    // The segment arrives asynchronously, so the test waits for the item to recover before it
    // looks at the changes.
    ASSERT_TRUE(runUntil([&] { return item->isPlaybackLikelyToKeepUp(); }));
    ASSERT_EQ(status.changes.size(), 1u);
    EXPECT_EQ(status.changes[0]["new"].integerValue(), static_cast<long long>(AVPlayerItemStatus::ReadyToPlay));
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::Playing);
    EXPECT_EQ(item->accessLog()->events().back()->numberOfStalls, 1);
    // The last segment follows on its own.
    ASSERT_TRUE(runUntil([&] {
        auto loaded = item->loadedTimeRanges();
        return !loaded.empty() && seconds(CMTimeRangeGetEnd(loaded[0])) >= 34 - 1e-9;
    }));
    // Playback resumes from 30 s, so 3.9 s more gives 33.9 and the final 0.1 s reaches the end at
    // 34.
    advance(3.9);
    EXPECT_EQ(ended.count(), 0u);
    advance(0.1);
    EXPECT_EQ(ended.count(), 1u);
    EXPECT_EQ(stalled.count(), 1u);
}

}  // namespace
}  // namespace ztr::test
