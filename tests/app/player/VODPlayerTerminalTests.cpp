#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "QOLMCCViewController.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "tests/app/player/PlayerTestSupport.h"

namespace ztr::test {
namespace {

constexpr const char* kShownAgain = "The controls had hidden; that tap showed them again. Tap again.\n";

// The number printed in front of `label` ("[6] [image: share...]") on the
// last screen printed, 0 when none.
int numberOf(const std::string& screen, const std::string& label) {
    auto at = screen.rfind("] " + label);
    if (at == std::string::npos) return 0;
    auto open = screen.rfind('[', at);
    return open == std::string::npos ? 0 : std::stoi(screen.substr(open + 1, at - open - 1));
}

// The on-demand player at the terminal, as a reader meets it at a person's
// pace on both idioms: the reader is shown each screen as it changes and
// types a number a while after reading it.
class VODPlayerTerminalTest : public PlayerScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlayerScreenTest::SetUp();
        if (GetParam()) {
            usePad();
            window->setFrame(platform::UIScreen::mainScreen()->bounds());
        }
    }
    void TearDown() override {
        reader.reset();
        PlayerScreenTest::TearDown();
    }
    // A player without a title whose content has started, its controls faded
    // in, and a reader who has just been shown it.
    std::shared_ptr<VODPlayerViewController> playing() {
        auto player = std::make_shared<VODPlayerViewController>();
        player->setResourceProvider(QOLMURLResourceProvider::create(std::make_shared<QOLMURLResourceConfiguration>()));
        present(player);
        postEvent(kQOLMDidStartPlayingContent, contentSnapshot(30));
        advance(0.6);
        platform::FrontEnd::Options options;
        options.refreshSeconds = 0.3;
        reader = std::make_unique<platform::FrontEnd>(out, options);
        reader->startRefreshing();
        return player;
    }
    std::string run(const std::string& line) {
        out.str("");
        reader->execute(line);
        return out.str();
    }
    std::string printedWithin(double seconds) {
        out.str("");
        advance(seconds);
        return out.str();
    }

    std::ostringstream out;
    std::unique_ptr<platform::FrontEnd> reader;
};

// The controls hide five seconds after they came. A control's number typed as
// they fade or after they hid shows them again, with a line saying so, and
// the same number then reaches the control.
TEST_P(VODPlayerTerminalTest, AControlsNumberTypedAfterTheControlsHidShowsThemAgain) {
    // Seconds after the controls were printed: fading (4.9 to 5.4), hidden.
    for (double typed : {5.0, 6.0}) {
        SCOPED_TRACE(typed);
        auto player = playing();
        int share = numberOf(out.str(), "[image: share-white-27x27-]");
        ASSERT_GT(share, 0) << out.str();

        EXPECT_EQ(printedWithin(typed), "");
        std::string printed = run(std::to_string(share));
        EXPECT_FALSE(player->presentedViewController()) << printed;
        EXPECT_EQ(player->videoControls()->alpha(), 1) << printed;
        EXPECT_NE(printed.find("[" + std::to_string(share) + "] [image: share-white-27x27-]"), std::string::npos)
            << printed;
        EXPECT_NE(printed.find(kShownAgain), std::string::npos) << printed;
        EXPECT_EQ(printed.find("did not respond"), std::string::npos) << printed;

        run("tap " + std::to_string(share));
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::UIActivityViewController>(player->presentedViewController()));
        player->dismissViewControllerAnimated(false);
        player->doneButtonPressed();
        advance(1);
    }
}

// The caption panel closes itself three seconds after its last touch: any of
// its numbers typed after that lands on the video, on the phone (where the
// panel is wider than the screen) as on the tablet, which shows the controls
// again; a line says the panel's element had gone, and the screen names the
// video.
TEST_P(VODPlayerTerminalTest, APanelNumberTypedAfterTheCaptionPanelClosedShowsTheControls) {
    // The panel's elements, all numbered while it is up.
    int numbers = 0;
    for (int number = 1; numbers == 0 || number <= numbers; ++number) {
        SCOPED_TRACE(number);
        auto player = playing();
        // A caption arrived; the reader takes the time to read the screen again.
        player->closedCaptionButton()->setEnabled(true);
        advance(2);
        int cc = numberOf(out.str(), "CC");
        ASSERT_GT(cc, 0) << out.str();
        std::string panel = run("tap " + std::to_string(cc));
        ASSERT_TRUE(player->ccPanel()) << panel;
        ASSERT_GT(numberOf(panel, "yellow"), 0) << panel;
        numbers = static_cast<int>(reader->lastScreen().targets.size());
        ASSERT_GE(numbers, 20) << panel;

        EXPECT_EQ(printedWithin(6), "");
        ASSERT_FALSE(player->presentedViewController());
        ASSERT_EQ(player->videoControls()->alpha(), 0);
        std::string printed = run("tap " + std::to_string(number));
        EXPECT_EQ(player->videoControls()->alpha(), 1) << printed;
        EXPECT_NE(printed.find("[1] Video\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("[" + std::to_string(cc) + "] CC"), std::string::npos) << printed;
        EXPECT_NE(printed.find("\nElement " + std::to_string(number) +
                               " had gone from the screen; the tap landed under it and showed the controls again.\n"),
                  std::string::npos)
            << printed;
        EXPECT_EQ(printed.find("Tap again"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("did not respond"), std::string::npos) << printed;
        player->doneButtonPressed();
        advance(1);
    }
}

// With the controls hidden the video still says what it is, whether it plays
// and where it is, title or none.
TEST_P(VODPlayerTerminalTest, TheVideoShowsItsStateAndTimeWithTheControlsHidden) {
    auto player = playing();
    advance(6);
    ASSERT_EQ(player->videoControls()->alpha(), 0);
    std::string screen = platform::TextRenderer().render().text;
    EXPECT_NE(screen.find("[1] Video\n    Playing 00:00 / 00:30\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("(tap)"), std::string::npos) << screen;

    player->updatePlayPauseButton(1);
    screen = platform::TextRenderer().render().text;
    EXPECT_NE(screen.find("[1] Video\n    Paused 00:00 / 00:30\n"), std::string::npos) << screen;
}

// A seek on a paused video moves the elapsed time with the slider, though no
// progress comes until it plays again.
TEST_P(VODPlayerTerminalTest, ASeekWhilePausedShowsTheNewTime) {
    auto player = playing();
    player->updatePlayPauseButton(1);
    std::string screen = run("wait 0.1");
    int slider = numberOf(screen, "[slider");
    ASSERT_GT(slider, 0) << screen;
    screen = run("tap " + std::to_string(slider));
    EXPECT_NE(screen.find("[slider 15.00]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Paused 00:15 / 00:30\n"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(Idioms, VODPlayerTerminalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

}  // namespace
}  // namespace ztr::test
