#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlatformContentMBRVariant.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "operations/QOLMMPXSMILParser.h"
#include "operations/QOLMOperation.h"
#include "operations/QOLMPlatformOperation.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace ztr::test {
namespace {

constexpr const char* kOperationSMILType = "application/smil+xml";
constexpr const char* kOperationCallPath = "/s/Wq7Tzk/";
constexpr const char* kOperationCallQuery = "?format=SMIL&Tracking=true&mbr=true";

std::string operationSMIL(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<smil xmlns=\"http://www.w3.org/2005/SMIL21/Language\"><body><seq><par>" +
           inner + "</par></seq></body></smil>";
}

std::string operationVideo(const std::string& src, const std::string& rate = "1000000") {
    return "<video src=\"" + src + "\" system-bitrate=\"" + rate + "\" width=\"640\" height=\"360\"/>";
}

// What one run of the operation announced: its errors (in order) and the
// model of its completion, if it posted one.
struct OperationOutcome {
    std::vector<ErrorPtr> errors;
    bool completed = false;
    QOLMPlatformModelPtr model;
};

// Runs the platform operation against the loopback server, as the provider
// queues it, but on the test's thread: the fetch blocks, the errors reach the
// main queue and are collected when it settles.
class QOLMPlatformOperationTest : public PlatformTest {
protected:
    std::shared_ptr<QOLMPlatformResourceConfiguration> configuration(const std::string& pid) {
        auto config = std::make_shared<QOLMPlatformResourceConfiguration>();
        config->setMultiBitRateURLString(server.url(std::string(kOperationCallPath) + "$PID$" + kOperationCallQuery));
        config->setPid(pid);
        return config;
    }
    void serveSMIL(const std::string& pid, const std::string& body, int status = 200) {
        server.get(std::string(kOperationCallPath) + pid, Reply::text(body, status, kOperationSMILType));
    }
    OperationOutcome run(const std::shared_ptr<QOLMPlatformResourceConfiguration>& config) {
        OperationOutcome outcome;
        auto& center = NotificationCenter::defaultCenter();
        auto errors = center.addObserver(kQOLOperationErrorNotification, {}, [&](const Notification& n) {
            outcome.errors.push_back(n.object.objectAs<Error>());
        });
        auto operation = std::make_shared<QOLMPlatformOperation>();
        operation->setPlatformResourceConfig(config);
        operation->setNotificationName(std::string("PlatformLoadComplete"));
        auto done = center.addObserver("PlatformLoadComplete", Value(operation), [&](const Notification& n) {
            outcome.completed = true;
            Value result = n.userInfo[kQOLMOperationUserInfoKey];
            if (result.isDictionary()) outcome.model = result["Model"].objectAs<QOLMPlatformModel>();
        });
        operation->start();
        settle();
        return outcome;
    }
    // A document of the given SMIL elements.
    OperationOutcome runSMIL(const std::string& elements) {
        serveSMIL("PID1", operationSMIL(elements));
        return run(configuration("PID1"));
    }
    static std::vector<std::string> strings(const Value& array) {
        std::vector<std::string> out;
        for (const Value& v : array.arrayRef()) out.push_back(v.description());
        return out;
    }

    LoopbackServer server;
};

TEST_F(QOLMPlatformOperationTest, ReadsTheWholeEpisodeDocumentIntoTheModel) {
    server.get(std::string(kOperationCallPath) + "harbor", Reply::fixture("qolm/smil/episode.smil", kOperationSMILType));
    OperationOutcome outcome = run(configuration("harbor"));

    ASSERT_TRUE(outcome.errors.empty());
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.model);
    const QOLMPlatformModel& model = *outcome.model;
    // The last content ref wins; the ad refs are no content.
    EXPECT_EQ(model.contentURL(), "https://cdn.example/harbor/master.m3u8");
    EXPECT_EQ(model.contentVideoAssetURL(), "https://cdn.example/harbor/master.m3u8");
    EXPECT_EQ(model.mPXRefID(), "G-42");
    // ... while the chapter times list the clip ends of every content ref.
    EXPECT_EQ(model.tpChapterStartTimes(), "1:30,3:05");
    EXPECT_EQ(strings(model.contentVideoChapterEndTimes()), (std::vector<std::string>{"90", "185"}));
    // A param replaces the ref's attribute of the same name; mapped names get "tp:".
    EXPECT_EQ(model.contentVideoTitle(), "Harbor Town Council Approves Footbridge");
    EXPECT_EQ(model.tpPrimaryCategoryName(), "Local News");
    EXPECT_EQ(model.tpSeriesTitle(), "Harbor Town Tonight");
    EXPECT_TRUE(model.tpEpisodeFlag());
    EXPECT_EQ(model.closedCaptionURLString(), "https://cdn.example/harbor/captions.xml");
    EXPECT_EQ(model.contentVideoMediaID(), "def");
    EXPECT_EQ(model.duration(), "30000");
    EXPECT_EQ(model.contentVideoDuration(), 30);
    EXPECT_EQ(model.endCreditsChapterTime(), 1290);
    EXPECT_TRUE(model.tvRating());
    EXPECT_EQ(model.contentVideoPid(), "harbor");
    EXPECT_EQ(model.contentVideoWidth(), 1280);
    // The client-side ad call with the content's guid in place of its tokens.
    EXPECT_EQ(model.imaAdCallURL(), "https://adserver.ztrnews.example/ads?vid=G-42&ref=G-42");

    // Duplicate bitrates keep the later variant; RTMP and non-HLS variants are dropped.
    EXPECT_EQ(strings(model.contentVideoAssetURLs()),
              (std::vector<std::string>{"https://cdn.example/harbor/harbor_news_1200.m3u8",
                                        "https://cdn.example/harbor/alt/harbor_news_800.m3u8"}));
    ASSERT_EQ(model.contentMBRVariants().count(), 2u);
    auto low = model.contentMBRVariants().at(1).objectAs<QOLMPlatformContentMBRVariant>();
    EXPECT_EQ(low->bitrate(), 800);
    EXPECT_EQ(low->rate(), 810000);
    EXPECT_EQ(low->width(), 960);
    EXPECT_TRUE(model.contentVideoIsStitched());
    EXPECT_FALSE(model.contentVideoIsLive());
}

TEST_F(QOLMPlatformOperationTest, DurationMediaIdAndChapterReadings) {
    struct Case {
        std::string refAttributes;
        std::int64_t duration;
        std::string mediaID;
    };
    const Case cases[] = {
        {"dur=\"30000\" trackingData=\"a=1|cid=abc,def,ghi|z\"", 30, "def"},
        {"dur=\"0\" trackingData=\"cid=abc,def\"", 0, "abc,def"},
        {"dur=\"-5\" trackingData=\"x=1|y=2\"", -5, ""},
        {"dur=\"90500\" MediaID=\"M-9\" trackingData=\"cid=a,b,c\"", 90, "M-9"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refAttributes);
        OperationOutcome outcome = runSMIL("<ref src=\"https://cdn.example/v.m3u8\" " + c.refAttributes + "/>");
        ASSERT_TRUE(outcome.model);
        EXPECT_EQ(outcome.model->contentVideoDuration(), c.duration);
        EXPECT_EQ(outcome.model->contentVideoMediaID(), c.mediaID);
        EXPECT_EQ(outcome.model->contentVideoChapterEndTimes().count(), 0u);
    }
}

TEST_F(QOLMPlatformOperationTest, HostileChapterTimesAreHeldAtTheEndsOfTheRange) {
    const std::string max = std::to_string(INT64_MAX), min = std::to_string(INT64_MIN);
    struct Case {
        const char* clipEnd;
        std::string seconds;
    };
    const Case cases[] = {
        {"1:30555555555555555555", max},              // the seconds alone are past the range
        {"153722867280912931:0", max},                // minutes × 60 is past it
        {"153722867280912930:8", max},                // so is minutes × 60 + seconds
        {"153722867280912930:7", max},                // the largest that fits
        {"-153722867280912931:0", min},
        {"-1:-9223372036854775808", min},
        {"99999999999999999999999", max},             // a piece without ":" is seconds
        {"2:-30", "90"},
        {":", "0"},
        {"abc:def", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipEnd);
        OperationOutcome outcome =
            runSMIL(std::string("<ref src=\"https://cdn.example/v.m3u8\" clipEnd=\"") + c.clipEnd + "\"/>");
        ASSERT_TRUE(outcome.model);
        EXPECT_EQ(strings(outcome.model->contentVideoChapterEndTimes()), std::vector<std::string>{c.seconds});
    }
}

TEST_F(QOLMPlatformOperationTest, StitchedOnlyForOnDemandHLSWithSeveralVariants) {
    const std::string two = operationVideo("https://cdn.example/a_800.m3u8") + operationVideo("https://cdn.example/a_1200.m3u8");
    const std::string one = operationVideo("https://cdn.example/a_800.m3u8");
    struct Case {
        std::string name, body;
        bool stitched;
    };
    const Case cases[] = {
        {"VOD with two variants", two + "<ref src=\"https://cdn.example/a.m3u8\"/>", true},
        {"VOD with one variant", one + "<ref src=\"https://cdn.example/a.m3u8\"/>", false},
        {"live", two + "<ref src=\"https://cdn.example/a.m3u8\" IsLive=\"true\"/>", false},
        {"tablet rendition", two + "<ref src=\"https://cdn.example/a_tablet.m3u8\"/>", false},
        {"phone rendition", two + "<ref src=\"https://cdn.example/a_phone.m3u8\"/>", false},
        {"progressive", two + "<ref src=\"https://cdn.example/a.mp4\"/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationOutcome outcome = runSMIL(c.body);
        ASSERT_TRUE(outcome.model);
        EXPECT_EQ(outcome.model->contentVideoIsStitched(), c.stitched);
    }
}

TEST_F(QOLMPlatformOperationTest, AdRefsAndAdCallTokens) {
    // A client-side ad call without "tags" is content; with them it is the ad call.
    OperationOutcome untagged = runSMIL("<ref src=\"https://adserver.ztrnews.example/ads?x=1\"/>");
    ASSERT_TRUE(untagged.model);
    EXPECT_EQ(untagged.model->contentVideoAssetURL(), "https://adserver.ztrnews.example/ads?x=1");
    EXPECT_FALSE(untagged.model->imaAdCallURL());

    // Without a guid the ad call keeps its tokens.
    OperationOutcome noGuid = runSMIL("<ref src=\"https://cdn.example/v.m3u8\"/>"
                             "<ref src=\"https://adserver.ztrnews.example/ads?ref=MPXREFID\" tags=\"t\"/>");
    ASSERT_TRUE(noGuid.model);
    EXPECT_EQ(noGuid.model->imaAdCallURL(), "https://adserver.ztrnews.example/ads?ref=MPXREFID");

    // The ad-server hosts are settings.
    QOLMSMILParser::setClientSideAdServerHost("ads.other.example");
    OperationOutcome moved = runSMIL("<ref src=\"https://cdn.example/v.m3u8\"/>"
                            "<ref src=\"https://ads.other.example/ads\" tags=\"t\"/>");
    ASSERT_TRUE(moved.model);
    EXPECT_EQ(moved.model->imaAdCallURL(), "https://ads.other.example/ads");
}

TEST(QOLMSMILParserReadings, BitratesAndAdCallTypes) {
    QOLMSMILParser parser;
    EXPECT_EQ(parser.MBRBitrateFromURL(std::nullopt), -1);
    EXPECT_EQ(parser.MBRBitrateFromURL(""), -1);
    EXPECT_EQ(parser.MBRBitrateFromURL("https://cdn.example/clip.mp4"), -1);
    EXPECT_EQ(parser.MBRBitrateFromURL("https://cdn.example/news_clip_1200.m3u8"), 1200);
    EXPECT_EQ(parser.MBRBitrateFromURL("https://cdn.example/clip.m3u8"), 0);
    EXPECT_EQ(parser.MBRBitrateFromURL("https://cdn.example/clip_HD.M3U8"), -1);  // ".m3u8" is matched as written

    EXPECT_EQ(parser.adCallTypeForURLString("https://adserver.ztrnews.example/x"), 2);
    EXPECT_EQ(parser.adCallTypeForURLString("https://a.example/Request.jsp?x"), 1);
    EXPECT_EQ(parser.adCallTypeForURLString("https://a.example/request.php"), 1);
    EXPECT_EQ(parser.adCallTypeForURLString("https://cdn.example/v.m3u8"), 0);
    EXPECT_TRUE(parser.isURLAdCall("https://ads2.ztrnews.example/x"));
    EXPECT_FALSE(parser.isURLAdCall("https://cdn.example/v.m3u8"));
}

TEST(QOLMSMILParserReadings, CallURLTakesThePIDAsOnePathSegment) {
    const std::string templ = "https://link.example/s/Wq7Tzk/$PID$?format=SMIL&Tracking=true&mbr=true";
    EXPECT_EQ(QOLMPlatformOperation::platformCallURLString(templ, "Ab_9-x"),
              "https://link.example/s/Wq7Tzk/Ab_9-x?format=SMIL&Tracking=true&mbr=true");
    // Text that would end the path or add to the query stays inside the segment.
    EXPECT_EQ(QOLMPlatformOperation::platformCallURLString(templ, "a b/c?d#e"),
              "https://link.example/s/Wq7Tzk/a%20b%2Fc%3Fd%23e?format=SMIL&Tracking=true&mbr=true");
    EXPECT_EQ(QOLMPlatformOperation::platformCallURLString(templ, ""),
              "https://link.example/s/Wq7Tzk/?format=SMIL&Tracking=true&mbr=true");
    EXPECT_EQ(QOLMPlatformOperation::platformCallURLString("https://link.example/p/", "X1"), "https://link.example/p/X1");
    EXPECT_EQ(QOLMPlatformOperation::platformCallURLString("https://link.example/$PID$/$PID$.smil", "X1"),
              "https://link.example/X1/X1.smil");

    EXPECT_EQ(QOLMPlatformOperation::endChapterTimeInSecondsFromDurationString(std::nullopt), 0);
    EXPECT_EQ(QOLMPlatformOperation::endChapterTimeInSecondsFromDurationString("01:02:03"), 3723);
    EXPECT_EQ(QOLMPlatformOperation::endChapterTimeInSecondsFromDurationString("05:30"), 330);
    EXPECT_EQ(QOLMPlatformOperation::endChapterTimeInSecondsFromDurationString("90"), 90);
}

TEST_F(QOLMPlatformOperationTest, ThePIDReachesTheServerEncoded) {
    server.get(std::string(kOperationCallPath) + "a%20b%2Fc", Reply::text(operationSMIL("<ref src=\"https://cdn.example/v.m3u8\"/>"),
                                                                   200, kOperationSMILType));
    OperationOutcome outcome = run(configuration("a b/c"));
    ASSERT_TRUE(outcome.model);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/s/Wq7Tzk/a%20b%2Fc?format=SMIL&Tracking=true&mbr=true");
}

TEST_F(QOLMPlatformOperationTest, FatalErrorsCancelAndOnlyTheFirstIsAnnounced) {
    struct Case {
        std::string name;
        Reply reply;
        long long code;
        std::string description;  // "" : checked by prefix below
    };
    const std::string contentless = operationSMIL("<ref src=\"https://ads.example/Request.jsp\" tags=\"pre\"/>");
    std::vector<Case> cases;
    cases.push_back({"no media", Reply::text("Media is not available"), 101, "Error while loading Video: No Media"});
    cases.push_back({"no media, error status", Reply::text("Media is not available", 404), 101,
                     "Error while loading Video: No Media"});
    cases.push_back({"not SMIL", Reply::text("<html>maintenance</html>"), 101, "Error while loading Video: No Media"});
    cases.push_back({"upper-case root", Reply::text("<SMIL><body/></SMIL>"), 101, "Error while loading Video: No Media"});
    cases.push_back({"not UTF-8", Reply::text("<smil>\xff\xfe</smil>"), 101, "Error while loading Video: No Media"});
    // "Media is not available" would be 101 as well: the fetch comes first.
    cases.push_back({"server error", Reply::text("Media is not available but down", 503), 106, ""});
    cases.push_back({"dropped", Reply::dropped(), 106, ""});
    // A document whose only ref is an ad has no content to play.
    cases.push_back({"no content", Reply::text(contentless), 106, "Content node source URL is missing!"});
    cases.push_back({"content without src", Reply::text(operationSMIL("<ref title=\"x\"/>")), 106,
                     "Content node source URL is missing!"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.get(std::string(kOperationCallPath) + "PID1", c.reply);
        OperationOutcome outcome = run(configuration("PID1"));
        EXPECT_FALSE(outcome.completed);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0]->domain(), "QOLMPlatformOperation");
        EXPECT_EQ(outcome.errors[0]->code(), c.code);
        if (!c.description.empty()) {
            EXPECT_EQ(outcome.errors[0]->localizedDescription(), c.description);
        } else {
            EXPECT_EQ(outcome.errors[0]->localizedDescription().rfind("Error fetching data for SMIL operation using PID: PID1\n", 0),
                      0u)
                << outcome.errors[0]->localizedDescription();
        }
    }
}

TEST_F(QOLMPlatformOperationTest, ErrorsTheDocumentReportsItself) {
    struct Case {
        std::string body;
        long long code;
        std::string description;
    };
    const Case cases[] = {
        {operationSMIL("<ref src=\"https://cdn.example/blocked.m3u8\" abstract=\"Not in your region\">"
              "<param name=\"isException\" value=\"true\"/><param name=\"exception\" value=\"GeoLocationBlocked\"/>"
              "</ref>"),
         102, "Not in your region"},
        {operationSMIL("<ref src=\"https://cdn.example/gone.m3u8\"><param name=\"isException\" value=\"true\"/>"
              "<param name=\"exception\" value=\"InvalidMedia\"/></ref>"),
         107, "Undefined parse error"},
        {operationSMIL("<ref src=\"https://cdn.example/v.m3u8\"><param name=\"title\" value=\"x\"></ref>"), 107, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        serveSMIL("PID1", c.body);
        OperationOutcome outcome = run(configuration("PID1"));
        EXPECT_FALSE(outcome.completed);
        ASSERT_EQ(outcome.errors.size(), 1u);
        EXPECT_EQ(outcome.errors[0]->code(), c.code);
        if (!c.description.empty()) {
            EXPECT_EQ(outcome.errors[0]->localizedDescription(), c.description);
        }
    }

    // "exception" without "isException" first, and "isException" alone, are no report.
    OperationOutcome quiet = runSMIL("<ref src=\"https://cdn.example/v.m3u8\"><param name=\"exception\" value=\"X\"/>"
                            "<param name=\"isException\" value=\"false\"/></ref>");
    EXPECT_TRUE(quiet.errors.empty());
    ASSERT_TRUE(quiet.model);
    EXPECT_EQ(quiet.model->contentVideoAssetURL(), "https://cdn.example/v.m3u8");
}

TEST_F(QOLMPlatformOperationTest, CancelledBeforeItRunsAnnouncesNothing) {
    serveSMIL("PID1", operationSMIL("<ref src=\"https://cdn.example/v.m3u8\"/>"));
    auto operation = std::make_shared<QOLMPlatformOperation>();
    operation->setPlatformResourceConfig(configuration("PID1"));
    operation->setNotificationName(std::string("PlatformLoadComplete"));
    NotificationRecorder completions("PlatformLoadComplete");
    operation->cancel();
    operation->start();
    settle();
    EXPECT_EQ(completions.count(), 0u);
}

}  // namespace
}  // namespace ztr::test
