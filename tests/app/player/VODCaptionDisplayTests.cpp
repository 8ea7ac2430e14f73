/*
 * Checks how the VOD player draws caption cues, how the viewer's switch and style choices take
 * effect, and how the caption panel opens and closes. Cues arrive as kQOLMClosedCaption
 * notifications, just as the player receives them in use, and the results are read from the label,
 * the container and the button. Whether captions show is kept in the user defaults under
 * "CCShowingKey", so tests that need visible captions set it before the player is presented. The
 * panel tests let time pass for the presentation and for the panel's own timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QOLMCCRecord.h"
#include "QOLMCCViewController.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/ui/UIColor.h"
#include "tests/app/player/PlayerTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class VODCaptionDisplayTest : public PlayerScreenTest {
protected:
    std::shared_ptr<VODPlayerViewController> presentPlayer() {
        auto player = std::make_shared<VODPlayerViewController>();
        // Set before the screen appears, so the player already has a provider when it is presented
        // and no configuration has to be posted for these tests.
        player->setResourceProvider(QOLMURLResourceProvider::create(std::make_shared<QOLMURLResourceConfiguration>()));
        present(player);
        return player;
    }
    // A cue as the framework posts it: text runs with their background colours.
    void postCue(const std::vector<std::pair<std::string, std::shared_ptr<platform::UIColor>>>& runs) {
        auto text = platform::MutableAttributedString::make();
        for (const auto& [words, background] : runs) {
            platform::Dictionary attributes;
            // A null colour leaves the attribute out altogether. That matters to the player, which
            // treats a run without a background differently from one with a colour.
            if (background) attributes.set(platform::NSBackgroundColorAttributeName, Value(background));
            text->appendAttributedString(platform::AttributedString(words, attributes));
        }
        auto record = std::make_shared<QOLMCCRecord>();
        // An empty list of runs still gives a record with a text, only one of length zero. This is
        // how the tests make an empty cue.
        record->setCcText(text);
        platform::NotificationCenter::defaultCenter().post(
            kQOLMClosedCaption, Value(), Value::dictionary({{kQOLMClosedCaptionRecordKey, Value(record)}}));
    }
    static std::shared_ptr<platform::UIColor> rgb(double r, double g, double b, double a = 1) {
        return platform::UIColor::colorWithRed(r, g, b, a);
    }
};

// The last run that has a background decides, not the last run of the cue: red comes first, then
// half-transparent blue, and " overnight." has none, so the container turns blue.
TEST_F(VODCaptionDisplayTest, TheLastBackgroundRunPaintsTheContainerAndLeavesTheLabel) {
    platform::UserDefaults::standard()->setBool(true, "CCShowingKey");
    auto player = presentPlayer();
    postCue({{"Snow reached ", rgb(1, 0, 0)}, {"the hills", rgb(0, 0, 1, 0.5)}, {" overnight.", nullptr}});
    // The expected colour is a newly made object, so comparing the shared pointers would compare
    // addresses. Wrapping both sides in Value compares them as values.
    EXPECT_EQ(Value(player->CCContainerView()->backgroundColor()), Value(rgb(0, 0, 1, 0.5)));
    auto shown = player->CCLabel()->attributedText();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->string(), "Snow reached the hills overnight.");
    // Attributes belong to ranges, so every character is checked. Characters 0 to 12 came in red
    // and 13 to 21 in blue; looking at index 0 alone would miss a blue range left in the label.
    for (std::size_t i = 0; i < shown->length(); ++i)
        EXPECT_TRUE(shown->attributeAtIndex(platform::NSBackgroundColorAttributeName, i).isNone());
    EXPECT_TRUE(player->closedCaptionButton()->isEnabled());
    EXPECT_FALSE(player->CCContainerView()->isHidden());
    // A cue without the attribute keeps the container's colour.
    postCue({{"Crews cleared the pass.", nullptr}});
    EXPECT_EQ(Value(player->CCContainerView()->backgroundColor()), Value(rgb(0, 0, 1, 0.5)));
}

// An empty cue touches only the button. The earlier text stays in the label and the container
// stays visible.
TEST_F(VODCaptionDisplayTest, AnEmptyCueDisablesTheButtonAndKeepsTheLastCaption) {
    platform::UserDefaults::standard()->setBool(true, "CCShowingKey");
    auto player = presentPlayer();
    postCue({{"Schools opened late.", nullptr}});
    postCue({});
    EXPECT_FALSE(player->closedCaptionButton()->isEnabled());
    EXPECT_EQ(player->CCLabel()->text(), "Schools opened late.");
    EXPECT_FALSE(player->CCContainerView()->isHidden());
}

// The key is not set here, so the player starts from its default. The cue arrives while captions
// are off.
TEST_F(VODCaptionDisplayTest, CaptionsAreOffUntilTheViewerTurnsThemOn) {
    auto player = presentPlayer();
    EXPECT_FALSE(player->isCCShowing());
    postCue({{"More snow on Friday.", nullptr}});
    EXPECT_TRUE(player->CCContainerView()->isHidden());
    EXPECT_FALSE(player->closedCaptionButton()->isSelected());
    player->CCSwitchValueChanged(true);
    EXPECT_FALSE(player->CCContainerView()->isHidden());
    EXPECT_TRUE(platform::UserDefaults::standard()->boolForKey("CCShowingKey"));
    EXPECT_TRUE(player->closedCaptionButton()->isSelected());
    // No second cue was posted, so this text comes from the one that arrived while the container
    // was hidden: cues are taken in even when they are not shown.
    EXPECT_EQ(player->CCLabel()->text(), "More snow on Friday.");
    player->CCSwitchValueChanged(false);
    EXPECT_TRUE(player->CCContainerView()->isHidden());
    EXPECT_FALSE(platform::UserDefaults::standard()->boolForKey("CCShowingKey"));
}

// The same style is applied twice, once before any cue and once after one, to tell apart what is
// stored from what is redrawn.
TEST_F(VODCaptionDisplayTest, AStyleChangeRestylesTheCueAndReachesTheNextOnes) {
    platform::UserDefaults::standard()->setBool(true, "CCShowingKey");
    auto player = presentPlayer();
    auto font = platform::Font::fontWithName("Georgia", 24);
    Value style = Value::dictionary({{platform::NSFontAttributeName, Value(font)},
                                     {platform::NSForegroundColorAttributeName, Value(rgb(1, 1, 0))},
                                     {platform::NSBackgroundColorAttributeName, Value(rgb(0, 0, 0, 0.25))}});
    // Nothing drawn yet: nothing changes on screen, the manager keeps the style.
    player->CCStyleAttributesChanged(style);
    EXPECT_FALSE(player->CCLabel()->attributedText());
    // The style must be kept even though there was no text to restyle, or a choice made before the
    // first cue would be lost.
    EXPECT_EQ(player->manager()->closedCaptionStylingAttributes(), style);

    postCue({{"From the hills.", nullptr}});
    player->CCStyleAttributesChanged(style);
    auto shown = player->CCLabel()->attributedText();
    EXPECT_EQ(shown->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>()->pointSize(), 24);
    EXPECT_EQ(shown->attributeAtIndex(platform::NSForegroundColorAttributeName, 0), Value(rgb(1, 1, 0)));
    // As with a cue's own background, the style's background colours the container.
    EXPECT_EQ(Value(player->CCContainerView()->backgroundColor()), Value(rgb(0, 0, 0, 0.25)));
}

TEST_F(VODCaptionDisplayTest, ThePanelOpensAsAPopoverWithTheSettingAndClosesItself) {
    auto player = presentPlayer();
    // A cue with text enables the caption button, which is then used to open the panel.
    postCue({{"From the hills.", nullptr}});
    player->closedCaptionButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    advance(0.5);
    auto panel = player->ccPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(player->presentedViewController(), panel);
    EXPECT_EQ(panel->autoHideInterval(), 3.0);
    EXPECT_TRUE(panel->rememberChangedStyle());
    // The cast yields the address of the delegate base inside the player, which need not equal the
    // address of the player object itself.
    EXPECT_EQ(panel->delegate().get(), static_cast<QOLMCCViewControllerDelegate*>(player.get()));
    EXPECT_EQ(panel->preferredContentSize().width, 440);
    EXPECT_EQ(panel->preferredContentSize().height, 300);
    auto popover = panel->popoverPresentationController();
    EXPECT_EQ(popover->sourceView(), player->closedCaptionButton());
    EXPECT_EQ(panel->modalPresentationStyle(), platform::UIModalPresentationStyle::Popover);
    // On a compact width UIKit turns a popover into a full-screen presentation unless the delegate
    // answers None.
    EXPECT_EQ(popover->delegate()->adaptivePresentationStyleForPresentationController(*popover),
              std::optional<platform::UIModalPresentationStyle>(platform::UIModalPresentationStyle::None));
    EXPECT_FALSE(panel->CCSwitch()->isOn());
    // Longer than the hide interval of 3 seconds, with time left for the dismissal to finish.
    advance(4);
    EXPECT_FALSE(player->presentedViewController());
    EXPECT_TRUE(log->contains("CCViewControllerWillDisappear"));
}

// The panel can end in two ways, by a tap outside and by its timer. Whichever comes first must be
// the only one to report the closing.
TEST_F(VODCaptionDisplayTest, APanelClosedByAnOutsideTapSaysGoodbyeOnce) {
    auto player = presentPlayer();
    player->showCCConfigView();
    advance(0.5);
    auto panel = player->ccPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->popoverPresentationController()->dismissByTappingOutside());
    advance(0.5);
    EXPECT_FALSE(player->presentedViewController());
    EXPECT_EQ(log->count("CCViewControllerWillDisappear"), 1u);
    EXPECT_TRUE(log->contains("Popover dismissed"));
    // The panel's own timer, when it comes, changes nothing any more.
    advance(4);
    EXPECT_EQ(log->count("CCViewControllerWillDisappear"), 1u);
    EXPECT_FALSE(player->presentedViewController());
}

// Leaving during an ad is not full playback, so the heartbeat is destroyed as well as released by
// the player. The local pointer keeps the provider alive for that check.
TEST_F(VODCaptionDisplayTest, DoneDuringThePreRollClosesAndDropsTheHeartbeat) {
    auto player = presentPlayer();
    player->configTracking(config(Value::dictionary({{"SiteCatalyst", module(true)}})));
    auto heartbeat = player->heartbeatAnalyticsProvider();
    ASSERT_TRUE(heartbeat);
    postEvent(kQOLMDidStartPlayingAdSlot);
    player->doneButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    advance(1);
    EXPECT_FALSE(player->fullplaybackDone());
    EXPECT_FALSE(heartbeat->videoHeartbeat());
    EXPECT_FALSE(player->heartbeatAnalyticsProvider());
    EXPECT_FALSE(opener->presentedViewController());
}

}  // namespace
}  // namespace ztr::test
