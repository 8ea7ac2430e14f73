#include <gtest/gtest.h>

#include "platform/foundation/URL.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/HLSLoader.h"
#include "platform/media/HLSPlaylist.h"

using namespace platform;

namespace {

TEST(HLSPlaylistTest, MediaPlaylistSumsItsSegmentsAndKnowsWhetherItIsLive) {
    auto vod = HLSPlaylist::parse(
        "\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-TARGETDURATION:10\r\n#EXTINF:9.009,first\r\na.ts\r\n"
        "#EXT-X-DISCONTINUITY\n#EXTINF:10,\n\nb.ts\n#EXTINF:0.991\nc.ts\n#EXT-X-ENDLIST\n");
    ASSERT_TRUE(vod);
    EXPECT_EQ(vod->kind, HLSPlaylist::Kind::Media);
    ASSERT_EQ(vod->segments.size(), 3u);
    EXPECT_EQ(vod->segments[1].uri, "b.ts");
    EXPECT_NEAR(vod->totalDuration(), 20.0, 1e-9);
    EXPECT_FALSE(vod->isLive());
    EXPECT_DOUBLE_EQ(vod->targetDuration, 10);

    auto live = HLSPlaylist::parse("#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:7\n#EXTINF:6,\nx.ts\n#EXTINF:6,\ny.ts");
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->isLive());
    EXPECT_EQ(live->mediaSequence, 7);
    EXPECT_DOUBLE_EQ(live->totalDuration(), 12.0);
}

TEST(HLSPlaylistTest, BodiesThatAreNotPlaylistsAreRejectedWithAReason) {
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"empty", ""},
        {"html", "<html><body>Not Found</body></html>"},
        {"json", "{\"error\":\"gone\"}"},
        {"header not first", "#EXTINF:10,\na.ts\n#EXTM3U\n"},
        {"negative duration", "#EXTM3U\n#EXTINF:-4,\na.ts\n"},
        {"infinite duration", "#EXTM3U\n#EXTINF:inf,\na.ts\n"},
        {"master without a variant URI", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n"},
        {"master and media mixed", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nv.m3u8\n#EXTINF:4,\na.ts\n"},
        {"binary", std::string("\x00\x01\x02\xff", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(HLSPlaylist::parse(c.body, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HLSPlaylistTest, AttributeListsKeepQuotedCommasAndSurviveMalformedText) {
    auto attrs = HLSPlaylist::parseAttributes(
        R"(BANDWIDTH=800000,CODECS="avc1.4d401e,mp4a.40.2",RESOLUTION=640x360,NAME="A, B")");
    ASSERT_EQ(attrs.size(), 4u);
    EXPECT_EQ(attrs[1], (std::pair<std::string, std::string>{"CODECS", "avc1.4d401e,mp4a.40.2"}));
    EXPECT_EQ(attrs[3].second, "A, B");

    for (const char* broken : {"", "=", "NOVALUE", "A=\"unterminated, B=1", ",,,=,", "A=1,,B"}) {
        SCOPED_TRACE(broken);
        EXPECT_NO_THROW(HLSPlaylist::parseAttributes(broken));
    }
    EXPECT_EQ(HLSPlaylist::parseAttributes("A=\"unterminated, B=1")[0].second, "unterminated, B=1");
}

TEST(HLSPlaylistTest, MasterContentTakesTheFirstVariantAndTheRenditionsItRefersTo) {
    auto master = HLSPlaylist::parse(
        "#EXTM3U\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"s\",NAME=\"English\",LANGUAGE=\"en-US\",DEFAULT=YES,URI=\"en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"other\",NAME=\"Deutsch\",LANGUAGE=\"de\",URI=\"de.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"CC\",LANGUAGE=\"en\",INSTREAM-ID=\"CC1\"\n"
        "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"Main\",LANGUAGE=\"en\",DEFAULT=YES\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=3000000,RESOLUTION=1920x1080,FRAME-RATE=25,CODECS=\"hvc1.1.6.L120,ec-3\","
        "SUBTITLES=\"s\",CLOSED-CAPTIONS=\"cc\",AUDIO=\"a\"\n"
        "hi/index.m3u8\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=500000,CODECS=\"mp4a.40.2\"\nlo/index.m3u8\n");
    ASSERT_TRUE(master);
    ASSERT_EQ(master->kind, HLSPlaylist::Kind::Master);
    auto media = HLSPlaylist::parse("#EXTM3U\n#EXTINF:4,\n0.ts\n#EXT-X-ENDLIST\n");
    URL masterURL = *URL::parse("https://cdn.test/show/master.m3u8");
    URL mediaURL = *URL::parse("https://cdn.test/show/hi/index.m3u8");

    MediaContent content = HLSLoader::contentFrom(*media, mediaURL, &*master, &masterURL);
    EXPECT_EQ(content.indicatedBitrate, 3000000);
    EXPECT_EQ(content.variantBitrates, (std::vector<long long>{3000000, 500000}));
    EXPECT_EQ(content.uri, "https://cdn.test/show/hi/index.m3u8");
    EXPECT_EQ(content.serverAddress, "cdn.test");
    ASSERT_EQ(content.tracks.size(), 2u);
    EXPECT_EQ(content.tracks[0]->mediaType(), AVMediaTypeVideo);
    EXPECT_EQ(content.tracks[0]->naturalSize(), (CGSize{1920, 1080}));
    EXPECT_FLOAT_EQ(content.tracks[0]->nominalFrameRate(), 25);
    EXPECT_EQ(content.tracks[1]->mediaType(), AVMediaTypeAudio);

    ASSERT_TRUE(content.legibleGroup);
    const auto& options = content.legibleGroup->options();
    ASSERT_EQ(options.size(), 2u);  // the "other" group is not the variant's
    EXPECT_EQ(options[0]->displayName(), "English");
    EXPECT_EQ(options[0]->mediaType(), AVMediaTypeSubtitle);
    EXPECT_EQ(options[0]->extendedLanguageTag(), "en-US");
    EXPECT_EQ(options[0]->locale(), "en_US");
    EXPECT_EQ(options[0]->uri(), "https://cdn.test/show/en.m3u8");
    EXPECT_EQ(options[1]->mediaType(), AVMediaTypeClosedCaption);
    EXPECT_TRUE(options[1]->hasMediaCharacteristic(AVMediaCharacteristicTranscribesSpokenDialogForAccessibility));
    EXPECT_EQ(content.legibleGroup->defaultOption(), options[0]);
    EXPECT_TRUE(content.legibleGroup->allowsEmptySelection());
    ASSERT_TRUE(content.audibleGroup);
    EXPECT_FALSE(content.audibleGroup->allowsEmptySelection());
}

TEST(HLSPlaylistTest, OnlyKeysWithCustomSchemesGoToTheResourceLoader) {
    auto media = HLSPlaylist::parse(
        "#EXTM3U\n"
        "#EXT-X-KEY:METHOD=AES-128,URI=\"https://keys.test/clear.key\"\n#EXTINF:4,\na.ts\n"
        "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://keys.test/k?ContentId=1\"\n#EXTINF:4,\nb.ts\n"
        "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"skd://keys.test/k?ContentId=1\"\n#EXTINF:4,\nc.ts\n"
        "#EXT-X-KEY:METHOD=NONE\n#EXTINF:4,\nd.ts\n#EXT-X-ENDLIST\n");
    ASSERT_TRUE(media);
    auto content = HLSLoader::contentFrom(*media, *URL::parse("http://a.test/v.m3u8"), nullptr, nullptr);
    EXPECT_EQ(content.keyURIs, (std::vector<std::string>{"skd://keys.test/k?ContentId=1"}));
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(content.duration), 16.0);
}

TEST(HLSPlaylistTest, AMediaPlaylistOfAudioSegmentsHasOnlyASoundTrack) {
    auto radio = HLSPlaylist::parse("#EXTM3U\n#EXTINF:10,\nchunk1.aac\n#EXTINF:10,\nchunk2.AAC?token=1\n");
    ASSERT_TRUE(radio);
    auto content = HLSLoader::contentFrom(*radio, *URL::parse("http://radio.test/live.m3u8"), nullptr, nullptr);
    ASSERT_EQ(content.tracks.size(), 1u);
    EXPECT_EQ(content.tracks[0]->mediaType(), AVMediaTypeAudio);
    EXPECT_TRUE(CMTimeIsIndefinite(content.duration));
    EXPECT_EQ(content.playbackType, "LIVE");
}

}  // namespace
