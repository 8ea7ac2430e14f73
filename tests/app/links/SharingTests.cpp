/*
 * Builds share sheets through the shared controller and inspects the sheet it keeps: items,
 * subject, excluded activities and the analytics report. There are two families of calls.
 * shareWithURL takes options and reports the share while building, and shareWithUrl builds a sheet
 * without a report. Each call replaces the kept sheet, so a test reads activityController() after
 * the call it is about.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "links/ZTRSharing.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIActivityViewController.h"
#include "tests/app/links/LinkTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class SharingTest : public LinkTest {
protected:
    static std::shared_ptr<ZTRSharing> sharing() { return ZTRSharing::sharedController(); }
    // Narrows the recorder to one kit and one call, so other recorded traffic does not disturb the
    // counts.
    static std::vector<platform::KitCall> reports() {
        return platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction");
    }
};

// Compared as a vector, so the order counts as well as the content.
const std::vector<std::string> kSharingExcluded = {
    "com.apple.UIKit.activity.AirDrop",         "com.apple.UIKit.activity.PostToWeibo",
    "com.apple.UIKit.activity.AssignToContact", "com.apple.UIKit.activity.AddToReadingList",
    "com.apple.UIKit.activity.Print",           "com.apple.UIKit.activity.CopyToPasteboard",
    "com.apple.UIKit.activity.SaveToCameraRoll"};

TEST_F(SharingTest, TheSheetCarriesTitleAndLinkAndTheShareIsReportedAtOnce) {
    auto story = platform::URL::parse("https://www.ztrnews.example/news/a-story/");
    Value context = Value::dictionary({{"screenName", "article"}});
    // The rows cover the fallbacks: without a URL the default share link is used, without a
    // "shareTitle" the standard sentence. The report follows the tracking context alone. Given
    // {"screenName": "article"} it carries that entry plus an empty "socialShareType", and without
    // a context its second argument is none, even when a title was given.
    struct Case {
        const char* name;
        std::optional<platform::URL> url;
        Value options;
        std::string title;
        std::string link;
        Value reported;
    } cases[] = {
        {"nothing given", std::nullopt, Value(), "ZTRNews shared a story with you.",
         "https://www.ztrnews.example/DefaultShareLink", Value()},
        {"a title", story, Value::dictionary({{"shareTitle", "Mayor wins"}, {"shareImage", "/img.png"}}), "Mayor wins",
         story->absoluteString(), Value()},
        {"a tracking context", story, Value::dictionary({{"shareTrackingContext", context}}),
         "ZTRNews shared a story with you.", story->absoluteString(),
         Value::dictionary({{"screenName", "article"}, {"socialShareType", ""}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps calls across cases, so it is emptied here to make "exactly one
        // report" hold per share.
        platform::KitRecorder::shared()->clear();
        sharing()->shareWithURL(c.url, c.options);
        auto sheet = sharing()->activityController();
        ASSERT_TRUE(sheet);
        // Stops before the items are indexed. Their order is fixed: title first, link second.
        ASSERT_EQ(sheet->activityItems().size(), 2u);
        EXPECT_EQ(sheet->activityItems()[0], Value(c.title));
        ASSERT_TRUE(sheet->activityItems()[1].isURL());
        EXPECT_EQ(sheet->activityItems()[1].url().absoluteString(), c.link);
        EXPECT_EQ(sheet->subject(), c.title);
        EXPECT_EQ(sheet->excludedActivityTypes(), kSharingExcluded);
        EXPECT_TRUE(sheet->applicationActivities().empty());
        // Reported when built, before the reader picks anything.
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_EQ(reports()[0].arguments[0], Value("trackSocialShareClick"));
        EXPECT_EQ(reports()[0].arguments[1], c.reported);
    }
    // The caller's context is left as it was.
    EXPECT_EQ(context, Value::dictionary({{"screenName", "article"}}));
}

// The one-argument form uses an empty title, and passing nullopt as the title gives "ZTRNews
// Article" instead. A given title is used as it stands.
TEST_F(SharingTest, TheSimpleBuildersKeepTheirSheetWithoutReporting) {
    sharing()->shareWithUrl("https://www.ztrnews.example/videos/v/");
    auto plain = sharing()->activityController();
    ASSERT_EQ(plain->activityItems().size(), 2u);
    // The empty title still takes up its place among the items, which keeps the link at index 1.
    EXPECT_EQ(plain->activityItems()[0], Value(""));
    EXPECT_EQ(plain->activityItems()[1].url().absoluteString(), "https://www.ztrnews.example/videos/v/");
    EXPECT_EQ(plain->subject(), "");
    EXPECT_EQ(plain->excludedActivityTypes(), kSharingExcluded);

    sharing()->shareWithUrl("https://www.ztrnews.example/a/", std::nullopt);
    // The first sheet is still held by plain, so a different pointer really means a new sheet and
    // not a reused address.
    EXPECT_NE(sharing()->activityController(), plain);
    EXPECT_EQ(sharing()->activityController()->subject(), "ZTRNews Article");
    EXPECT_TRUE(log->contains("Active Items for share"));
    sharing()->shareWithUrl("not a url", std::string("Title"));
    EXPECT_EQ(sharing()->activityController()->subject(), "Title");
    // Text that is no URL leaves its item out.
    for (const Value& item : sharing()->activityController()->activityItems()) EXPECT_FALSE(item.isURL());
    // The recorder is not cleared within this test, so this one check covers all three calls.
    EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace ztr::test
