/*
 * Navigates links and checks which storyboard screen comes back and which values the link put on
 * it. The fixture fills the storyboard registry with recording screens, a test calls
 * navigateToVC(), and the recording is then compared with the expected values. The registry and
 * the current device's idiom are shared by whatever runs in the process, so the screens are
 * registered again in SetUp and the idiom has to be set before a link is navigated. Live links use
 * a recording screen of their own, registered inside their test.
 */
#include <gtest/gtest.h>

#include <string>

#include "links/ZTRExternalLink.h"
#include "links/ZTRLinkTypes.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIStoryboard.h"
#include "tests/app/links/LinkTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class LinkScreenTest : public LinkTest {
protected:
    // The base SetUp has to run first: it empties the storyboard registry, so screens registered
    // before it would be lost.
    void SetUp() override {
        LinkTest::SetUp();
        // Pairs of storyboard name and identifier. The player, the internal settings and the
        // external link have a single row because phone and pad open the same screen.
        const char* screens[][2] = {
            {"ZTRNews", "ArticleAsset"},         {"ZTRNews_iPad", "ArticleAsset_iPad"},
            {"ZTRNews", "Mediapost"},            {"ZTRNews_iPad", "MediapostAsset_iPad"},
            {"ZTRPhotos", "Gallery"},            {"ZTRPhotos_iPad", "GalleryAsset_iPad"},
            {"ZTRDeepStory", "DeepStory"},       {"ZTRDeepStory_iPad", "DeepStory_iPad"},
            {"VODPlayer", "VODPlayerVC"},        {"ZTRNews", "News"},
            {"ZTRNews_iPad", "News_iPad"},       {"InternalSettings", "InternalSettingsVC"},
            {"ZTRNews", "ExternalLink"},
        };
        for (const auto& screen : screens) registerScreen(screen[0], screen[1]);
        // registerScreen() has no way to pass the trailing true, so the two launch screens are
        // registered directly. It makes them the initial controller of their storyboard, which is
        // how the front door link asks for its screen, without an identifier.
        platform::UIStoryboard::registerController(
            "MainStoryboard_iPhone", "Launch", [] { return std::make_shared<RecordingLinkScreen>(); }, true);
        platform::UIStoryboard::registerController(
            "MainStoryboard_iPad", "Launch_iPad", [] { return std::make_shared<RecordingLinkScreen>(); }, true);
    }

    // "storyboard/identifier" of the link's screen and what the link set on it.
    static std::pair<std::string, Value> opened(const std::shared_ptr<ZTRDeepLink>& link) {
        auto screen = link->navigateToVC();
        // A link that opens nothing becomes an ordinary pair, so the search link can stand in the
        // same table as the others.
        if (!screen) return {"none", Value()};
        // A screen of another class yields a text that equals none of the expected dictionaries.
        // The mismatch then fails as a comparison instead of dereferencing null.
        auto recording = std::dynamic_pointer_cast<RecordingLinkScreen>(screen);
        return {screen->storyboard()->name() + "/" + screen->storyboardIdentifier(),
                recording ? recording->set : Value("not a recording screen")};
    }
};

// The door link gets its values through setters, so it is put together here to let the table below
// build it in one expression.
std::shared_ptr<ZTRDoorLink> linkScreenDoorLink() {
    auto link = std::make_shared<ZTRDoorLink>();
    link->setNewsType("topic");
    link->setDoorType("politics");
    link->setBackString("NEWS");
    return link;
}

// Crosses eleven links with three idioms. The same link objects are navigated once per idiom, so
// navigating must not use up or change the values a link carries.
TEST_F(LinkScreenTest, EachLinkBuildsItsScreenOfTheIdiom) {
    Value none;
    // A recording screen starts with an empty dictionary, so a link that sets nothing leaves
    // exactly this value. None is different: it means that no screen was opened.
    Value empty = Value::dictionary();
    struct Case {
        std::shared_ptr<ZTRDeepLink> link;
        std::string phone;
        std::string pad;
        Value set;
        Value padSet;  // none: the same as set
    } cases[] = {
        {std::make_shared<ZTRNewsLink>("s1"), "ZTRNews/ArticleAsset", "ZTRNews_iPad/ArticleAsset_iPad",
         Value::dictionary({{"slug", "s1"}, {"internalLink", true}}), none},
        {std::make_shared<ZTRMediaLink>("m1"), "ZTRNews/Mediapost", "ZTRNews_iPad/MediapostAsset_iPad",
         Value::dictionary({{"slug", "m1"}}), none},
        {std::make_shared<ZTRPicturesLink>("g1"), "ZTRPhotos/Gallery", "ZTRPhotos_iPad/GalleryAsset_iPad",
         Value::dictionary({{"slug", "g1"}}), none},
        {std::make_shared<ZTRFeatureLink>("d1"), "ZTRDeepStory/DeepStory", "ZTRDeepStory_iPad/DeepStory_iPad",
         Value::dictionary({{"slug", "d1"}}),
         Value::dictionary({{"slug", "d1"}, {"shouldHideImageInBackButton", true}})},
        {std::make_shared<ZTRSearchLink>("q"), "none", "none", none, none},
        {std::make_shared<ZTRVideosLink>("p9", "https://x.example/v/", "A title"), "VODPlayer/VODPlayerVC",
         "VODPlayer/VODPlayerVC",
         Value::dictionary({{"PID", "p9"}, {"permalink", "https://x.example/v/"}, {"vTitle", "A title"}}), none},
        {std::make_shared<ZTRShowLink>("show-7"), "VODPlayer/VODPlayerVC", "VODPlayer/VODPlayerVC",
         Value::dictionary({{"PID", "show-7"}}), none},
        {std::make_shared<ZTRFrontDoorLink>(), "MainStoryboard_iPhone/Launch", "MainStoryboard_iPad/Launch_iPad",
         empty, none},
        {linkScreenDoorLink(), "ZTRNews/News", "ZTRNews_iPad/News_iPad",
         Value::dictionary({{"newsType", "topic"}, {"doorType", "politics"}, {"backString", "NEWS"}}), none},
        {std::make_shared<ZTRInternalSettingsLink>(), "InternalSettings/InternalSettingsVC",
         "InternalSettings/InternalSettingsVC", empty, none},
        {ZTRExternalLink::linkWithURL("https://elsewhere.example/a"), "ZTRNews/ExternalLink", "ZTRNews/ExternalLink",
         Value::dictionary({{"externalURL", "https://elsewhere.example/a"}}), none},
    };
    for (auto idiom : {platform::UIUserInterfaceIdiom::Phone, platform::UIUserInterfaceIdiom::Pad,
                       platform::UIUserInterfaceIdiom::Unspecified}) {
        // The links were built before this call, so the idiom has to be looked up during
        // navigation and not kept from construction.
        platform::UIDevice::currentDevice()->setUserInterfaceIdiom(idiom);
        // Any idiom other than the phone's takes the pad's screens.
        bool pad = idiom != platform::UIUserInterfaceIdiom::Phone;
        for (const auto& c : cases) {
            SCOPED_TRACE(describe(c.link) + " idiom " + std::to_string(static_cast<int>(idiom)));
            auto [where, set] = opened(c.link);
            EXPECT_EQ(where, pad ? c.pad : c.phone);
            // Of the rows, the feature link alone fills padSet: on the phone "d1" gives just the
            // slug, on the pad also shouldHideImageInBackButton. For the news link padSet is none,
            // so the pad is compared with set as well.
            EXPECT_EQ(set, pad && !c.padSet.isNone() ? c.padSet : c.set) << set.description();
        }
    }
}

// Walks through three ways a screen can be absent: an unknown storyboard, a known storyboard
// without the identifier, and a storyboard without an initial controller. In each the link answers
// null and logs the screen it looked for.
TEST_F(LinkScreenTest, AScreenNobodyBuiltYetIsReportedNotAvailable) {
    // Undoes the registrations made by SetUp, so that even "ZTRNews" is unknown for the first
    // link.
    platform::UIStoryboard::removeAllForTesting();
    EXPECT_EQ(std::make_shared<ZTRNewsLink>("s1")->navigateToVC(), nullptr);
    EXPECT_TRUE(log->contains("Screen ZTRNews/ArticleAsset is not available"));
    // Brings the storyboard "ZTRNews" back with an unrelated identifier, so the next miss is about
    // the identifier alone. The log is not cleared in between, which works because each expected
    // line names a different screen.
    registerScreen("ZTRNews", "Other");
    EXPECT_EQ(std::make_shared<ZTRMediaLink>("m1")->navigateToVC(), nullptr);
    EXPECT_TRUE(log->contains("Screen ZTRNews/Mediapost is not available"));
    EXPECT_EQ(std::make_shared<ZTRFrontDoorLink>()->navigateToVC(), nullptr);
    EXPECT_TRUE(log->contains("Screen MainStoryboard_iPhone (initial) is not available"));
}

// The link looks for the segment whose story_id equals its dvrId and plays it as stream type 2.
// Without a match it falls back to type 1 and leaves the stream none.
TEST_F(LinkScreenTest, LiveLinksPlayTheSegmentNearestTheEndWithTheirDvrId) {
    Value a1 = Value::dictionary({{"story_id", "a"}, {"n", 1}});
    Value b = Value::dictionary({{"story_id", "b"}, {"n", 2}});
    Value a3 = Value::dictionary({{"story_id", "a"}, {"n", 3}});
    // The id here is a number while the link asks for the text "7". The two do not match, so that
    // case expects type 1.
    Value numeric = Value::dictionary({{"story_id", 7}, {"n", 4}});
    // "a" occurs at positions 0 and 2, and the later one wins: dvrId "a" gives the segment with n
    // = 3, not n = 1. A list whose last entry is the bare text "a" gives no segment at all,
    // although a1 before it would match.
    Value list = Value::array({a1, b, a3, numeric});
    struct Case {
        std::shared_ptr<ZTRLiveLink> link;
        int streamType;
        Value stream;
    } cases[] = {
        {std::make_shared<ZTRLiveLink>(list, Value("b")), 2, b},
        {std::make_shared<ZTRLiveLink>(list, Value("a")), 2, a3},
        {std::make_shared<ZTRLiveLink>(list, Value("zz")), 1, Value()},
        {std::make_shared<ZTRLiveLink>(list, Value("7")), 1, Value()},
        {std::make_shared<ZTRLiveLink>(list), 1, Value()},
        {std::make_shared<ZTRLiveLink>(Value::array({a1, Value("a")}), Value("a")), 1, Value()},
        {std::make_shared<ZTRLiveLink>(), 1, Value()},
    };
    // The phone has to come first, since nothing switches back after usePad(). The pad idiom also
    // stays set for the check after the loop.
    for (bool pad : {false, true}) {
        if (pad) usePad();
        platform::UIStoryboard::registerController(pad ? "ZTRLivestream_iPad" : "ZTRLivestream",
                                                   pad ? "Livestream_iPad" : "LivestreamVC", [pad] {
                                                       // The class name given here decides whether the link
                                                       // fills the screen, so it has to fit the idiom as
                                                       // well as the storyboard does.
                                                       return std::make_shared<RecordingLiveScreen>(
                                                           pad ? "LivestreamViewController_iPad"
                                                               : "LivestreamViewController");
                                                   });
        for (const auto& c : cases) {
            SCOPED_TRACE(describe(c.link) + (pad ? " pad" : " phone"));
            auto screen = std::dynamic_pointer_cast<RecordingLiveScreen>(c.link->navigateToVC());
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->curStreamType, c.streamType);
            EXPECT_EQ(screen->stream, c.stream);
            EXPECT_EQ(screen->livestreams, c.link->livestreams());
            // Copies: the screen's changes do not reach the link.
            EXPECT_NE(screen->livestreams.identity(), c.link->livestreams().identity());
            if (!c.stream.isNone()) {
                // Equal content with a different identity proves a copy. A none stream has no
                // content to copy, so it is left out of this check.
                EXPECT_NE(screen->stream.identity(), c.stream.identity());
            }
        }
    }

    // A screen of another class under the identifier is answered as built.
    platform::UIStoryboard::registerController("ZTRLivestream_iPad", "Livestream_iPad", [] {
        // Registering the same identifier again replaces the pad screen from the loop. This one
        // carries the phone's class name while the idiom is still the pad's.
        return std::make_shared<RecordingLiveScreen>("LivestreamViewController");
    });
    auto other = std::dynamic_pointer_cast<RecordingLiveScreen>(
        std::make_shared<ZTRLiveLink>(list, Value("b"))->navigateToVC());
    ASSERT_TRUE(other);
    // 0 is the recorder's starting value, and a link that fills its screen sets 1 or 2. Finding 0
    // therefore shows that the setter was not called.
    EXPECT_EQ(other->curStreamType, 0);
    EXPECT_TRUE(other->livestreams.isNone());
}

}  // namespace
}  // namespace ztr::test
