/*
 * Feeds video items to the phone and pad managers and compares the rows, which differ in keys,
 * font sizes and the way missing values appear. The same fixture goes through both serializeModel
 * calls, with item 0 as the complete video and item 1 as the one with gaps. Lists and list info
 * stay in the shared managers between builds, and the last two tests rely on that to tell replaced
 * state from kept state.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_managers/ZTRVideosManager.h"
#include "model_managers/ZTRVideosManager_iPad.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ZTRVideosManagerTest : public ListManagerTest {
protected:
    static Value buildPhone(const Value& response) {
        ZTRVideosManager::sharedManager()->serializeModel(response);
        return ZTRVideosManager::sharedManager()->assetList();
    }
    static Value buildPad(const Value& response) {
        ZTRVideosManager_iPad::sharedManager()->serializeModel(response);
        return ZTRVideosManager_iPad::sharedManager()->assetList();
    }
};

// The two rows share few keys: the phone has one image and three title sizes, the pad has
// landscape and portrait images, topic slugs and further media ids. Each loop over keys checks
// that the other device's keys are absent.
TEST_F(ZTRVideosManagerTest, PhoneAndPadRowsOfAVideo) {
    Value feed = listFixture("videos_items.json");
    Value phone = buildPhone(feed).at(0);
    Value pad = buildPad(feed).at(0);
    // The phone title is prepared at 27, 31 and 35 points under three keys, while the pad gets
    // only the 27 point one.
    EXPECT_EQ(fontAt(phone["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 27}));
    EXPECT_EQ(fontAt(phone["title6"], 0).second, 31);
    EXPECT_EQ(fontAt(phone["title6Plus"], 0).second, 35);
    EXPECT_EQ(phone["titleText"], Value("Snow on the Passes"));
    EXPECT_EQ(phone["image"], Value("medium.png"));
    EXPECT_EQ(phone["slug"], Value("snow-id"));
    EXPECT_EQ(phone["mpxId"], Value("snow-id"));
    EXPECT_EQ(phone["is360"], Value(true));
    EXPECT_EQ(phone["permalink"], Value("https://www.ztrnews.example/videos/snow"));
    for (const char* key : {"imagePath_L", "imagePath_P", "topicSlug", "topicPathSlug", "mpxPId", "mpxRefId", "mpxPublicId"})
        EXPECT_TRUE(phone[key].isNone()) << key;

    EXPECT_EQ(fontAt(pad["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 27}));
    EXPECT_EQ(pad["imagePath_L"], Value("land.png"));
    EXPECT_EQ(pad["imagePath_P"], Value("port.png"));
    EXPECT_EQ(pad["topicSlug"], Value("weather"));
    EXPECT_EQ(pad["topicPathSlug"], Value("news"));  // the topic's path, not the item's
    EXPECT_EQ(pad["mpxPId"], Value("snow-id"));
    EXPECT_EQ(pad["mpxRefId"], Value("ref-1"));
    for (const char* key : {"title6", "title6Plus", "image", "mpxId"}) EXPECT_TRUE(pad[key].isNone()) << key;

    // 22:05 UTC is 5:05 PM in New York.
    EXPECT_EQ(plainText(phone["publishedDate"]), "Jan 14, 5:05 PM");
    EXPECT_EQ(fontAt(phone["publishedDate"], 0), (std::pair<std::string, double>{"Georgia-Italic", 17}));
    EXPECT_EQ(fontAt(pad["publishedDate"], 0), (std::pair<std::string, double>{"Georgia-Italic", 15}));
    // The subtitle is the same on both devices: the date, five spaces, the topic, five spaces,
    // then an icon and the word VIDEO. The accent run covers the 15 characters of the date and the
    // first space, which leaves four spaces at the start of the uncoloured run.
    for (const Value& row : {phone, pad}) {
        auto runs = runsOf(row["subTitle"]);
        ASSERT_EQ(runs.size(), 4u);
        EXPECT_EQ(runs[0].text, "Jan 14, 5:05 PM ");  // 16 units
        EXPECT_EQ(runs[0].colour, accentRed());
        EXPECT_EQ(runs[1].text, "    Weather     ");
        EXPECT_TRUE(runs[1].colour.empty());
        // The icon is an image attachment, so it forms a run of its own between the two pieces of
        // text.
        EXPECT_EQ(runs[2].attachmentImage, "door-video-24x24-");
        EXPECT_EQ(runs[3].text, " VIDEO");
        EXPECT_EQ(runs[0].size, 12);
    }
}

// Gaps look different on each device: the phone mostly leaves the key out, while the pad often
// stores an empty string, as with mpxId against mpxPId and with the permalink. The slug is "" on
// both.
TEST_F(ZTRVideosManagerTest, AVideoWithoutAQuickViewMediaId) {
    Value feed = listFixture("videos_items.json");
    Value phone = buildPhone(feed).at(1);
    Value pad = buildPad(feed).at(1);
    // The related video is not consulted.
    EXPECT_EQ(phone["slug"], Value(""));
    EXPECT_TRUE(phone["mpxId"].isNone());
    EXPECT_TRUE(phone["is360"].isNone());
    EXPECT_EQ(pad["slug"], Value(""));
    EXPECT_EQ(pad["mpxPId"], Value(""));
    EXPECT_TRUE(pad["is360"].isNone());
    // No title, images of the wrong kind, an empty permalink, a date that does not convert.
    for (const char* key : {"title", "titleText", "image"}) EXPECT_TRUE(phone[key].isNone()) << key;
    EXPECT_TRUE(phone["permalink"].isNone());
    EXPECT_EQ(pad["permalink"], Value(""));
    EXPECT_EQ(plainText(phone["publishedDate"]), "");
    // A missing date and a missing topic are each written out as "(null)" followed by five spaces,
    // which makes the 22 characters compared here.
    EXPECT_EQ(plainText(phone["subTitle"]).substr(0, 22), "(null)     (null)     ");
    EXPECT_EQ(pad["topicSlug"], Value(""));
    EXPECT_EQ(pad["topicPathSlug"], Value("NO"));  // a top-level path does not count
}

TEST_F(ZTRVideosManagerTest, OnlyThePhoneListHasInfo) {
    Value feed = listFixture("videos_items.json");
    buildPhone(feed);
    buildPad(feed);
    EXPECT_EQ(ZTRVideosManager::sharedManager()->assetListInfo(), json(R"({"slug": "videos"})"));
    EXPECT_TRUE(ZTRVideosManager_iPad::sharedManager()->assetListInfo().isNone());
    // A second build with an empty feed replaces the info with an empty dictionary, so the slug
    // from the first feed does not linger. The screen name stays "/videos" even then.
    buildPhone(dataResponse(Value::array()));
    EXPECT_EQ(ZTRVideosManager::sharedManager()->assetListInfo(), Value::dictionary());
    EXPECT_EQ(ZTRVideosManager::sharedManager()->trackingContext()["screenName"], Value("/videos"));
}

TEST_F(ZTRVideosManagerTest, AMalformedItemFailsTheBuildOnBothDevices) {
    Value previousPhone = buildPhone(listFixture("videos_items.json"));
    Value previousPad = buildPad(listFixture("videos_items.json"));
    // Here files is an array where a dictionary is expected. That fails the whole build, so the
    // earlier list stays and an alert is raised, instead of a blank row being added.
    Value broken = dataResponse(json(R"([{"typeName": "content_video", "quickView": {"files": ["not", "data"]}}])"));
    EXPECT_EQ(buildPhone(broken).identity(), previousPhone.identity());
    expectFeedErrorAlert();
    EXPECT_EQ(buildPad(broken).identity(), previousPad.identity());
    expectFeedErrorAlert();
}

}  // namespace
}  // namespace ztr::test
