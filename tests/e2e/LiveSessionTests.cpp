#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

// The rear menu's LIVE page: the live screen on the live stream, a recorded
// segment picked from the strip with its pre-roll and rolling over to the
// next, back to live, the stream menu, and the radio from the live menu.
TEST(LiveSessionTest, APhoneReaderWatchesTheChannelItsSegmentsAndTheRadio) {
    ztr::e2e::expectGoldenSession("live_channel.txt");
}

// The tablet: the live screen with the strip embedded below the video.
TEST(LiveSessionTest, ATabletReaderPicksASegmentFromTheEmbeddedStrip) {
    auto run = ztr::e2e::expectGoldenSession("live_channel_pad.txt", {}, {"--idiom", "pad"});
    // The picked segment's pre-roll is served: no ad error reaches the terminal.
    EXPECT_EQ(run.log.find("QOLM Ad error"), std::string::npos) << run.log;
}

// The strip switched from LATEST to TRENDING: the rows printed are the
// trending ones, and a row tapped by its number plays that row, not the one
// the latest list had there.
TEST(LiveSessionTest, APhoneReaderSwitchesTheStripToTrendingAndPlaysTheRowPrinted) {
    auto run = ztr::e2e::expectGoldenSession("live_strip.txt");
    EXPECT_EQ(run.log.find("QOLM Ad error"), std::string::npos) << run.log;
}
