/*
 * Plays a scripted stream with stitched ads and then a plain video through the playlist manager,
 * and compares the whole recorded trace with a named section of a fixture file. The stream has to
 * be scripted before playback starts, and the trace is read only once the playlist has reported
 * its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QOLMConstants.h"
#include "QOLMSnapshot.h"
#include "tests/qolm/QOLMDAITestSupport.h"

namespace ztr::test {
namespace {

class QOLMDAIPlaylistTraceTest : public QOLMDAIPlaylistTest {
protected:
    // The expected section of tests/fixtures/qolm/dai-traces.txt.
    std::string expectedDAITrace(const std::string& section) {
        auto sections = readTraceSections(std::string(ZTR_TEST_FIXTURES_DIR) + "/qolm/dai-traces.txt");
        EXPECT_TRUE(sections.count(section)) << "no section " << section;
        // A missing section fails the check above but does not stop the test: the lookup then adds
        // and returns an empty string.
        return sections[section];
    }
};

TEST_F(QOLMDAIPlaylistTraceTest, AStreamWithStitchedAdsThenAPlainVideoPlayThroughTheManager) {
    // 40 s of stream: a pre-roll, a mid-roll of two ads and a post-roll around 24 s of content.
    auto stream = scriptStream(40);
    stream->addBreak(0, ads({{"pre", 4}}), 0, 0);
    stream->addBreak(14, ads({{"mid-a", 3}, {"mid-b", 3}}), 1, 14);
    stream->addBreak(34, ads({{"post", 6}}), -1, -1);
    play(vodConfiguration(), {urlProvider("/short.m3u8", "plain")});
    playTo(40);
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 2));
    advance(4);
    ASSERT_TRUE(waitForCount(kQOLMDidFinishPlaylistPlayback, 1));
    EXPECT_EQ(trace->text(), expectedDAITrace("stream with stitched ads, then a plain video"));
    // The last ad slot to start is the post-roll, hence pod index -1.
    auto slot = trace->lastSnapshot(kQOLMDidStartPlayingAdSlot);
    ASSERT_TRUE(slot && slot->adModel());
    EXPECT_EQ(slot->adModel()->podIndex(), -1);
    EXPECT_EQ(slot->currentResourceProviderClassName(), "QOLMDAIResourceProvider");
}

}  // namespace
}  // namespace ztr::test
