/*
 * Tests the video display that the kit drives, on its own, without a provider or player. Load,
 * play and pause requests made on the display should come out at its DAI delegate, which a small
 * recorder writes down as text. The remaining display calls are expected to reach no delegate and
 * to answer with zero or false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMDAIVideoDisplay.h"
#include "platform/foundation/URL.h"

using platform::Value;

namespace {

class DAIDisplayRecorder : public QOLMDAIVideoDisplayDelegate {
public:
    void daiRequestedLoadOfURL(const std::optional<std::string>& url) override {
        // A missing URL is written as "(none)", so it can be told apart from a load that did not
        // arrive.
        calls.push_back("load " + url.value_or("(none)"));
    }
    void daiRequestedPlay() override { calls.push_back("play"); }
    void daiRequestedPause() override { calls.push_back("pause"); }
    std::vector<std::string> calls;
};

// Has nothing to override; it exists so that the kit-side delegate reference has an object to
// point at.
class DAIDisplayKitDelegate : public platform::IMAVideoDisplayDelegate {};

TEST(QOLMDAIVideoDisplay, EachLoadPassesTheURLOnOnceWhateverTheSubtitles) {
    const std::string url = "https://cdn.test/dai/stream.m3u8";
    Value urlValue(*platform::URL::parse(url));
    // The URL goes in once as text and twice as a URL object, with subtitles as strings, as
    // dictionaries or left out. The recorded line must be the same for all three.
    const std::vector<std::pair<const char*, std::function<void(QOLMDAIVideoDisplay&)>>> loads = {
        {"loadStream", [&](auto& d) { d.loadStream(urlValue, Value::array({Value("en"), Value("fr")})); }},
        {"loadURL", [&](auto& d) { d.loadURL(Value(url), Value::array({Value::dictionary({{"language", Value("en")}})})); }},
        {"load", [&](auto& d) { d.load(urlValue); }},
    };
    for (const auto& [name, load] : loads) {
        SCOPED_TRACE(name);
        auto recorder = std::make_shared<DAIDisplayRecorder>();
        QOLMDAIVideoDisplay display;
        display.setDaiDelegate(recorder);
        load(display);
        // Comparing the whole list also catches a load that is passed on twice.
        EXPECT_EQ(recorder->calls, std::vector<std::string>{"load " + url});
    }
}

TEST(QOLMDAIVideoDisplay, PlayAndPausePassOnAndTheRestAnswersNothing) {
    auto recorder = std::make_shared<DAIDisplayRecorder>();
    auto kitDelegate = std::make_shared<DAIDisplayKitDelegate>();
    QOLMDAIVideoDisplay display;
    EXPECT_FALSE(display.daiDelegate());
    EXPECT_FALSE(display.delegate());
    display.setDaiDelegate(recorder);
    display.setDelegate(kitDelegate);
    EXPECT_EQ(display.delegate(), kitDelegate);
    display.play();
    // Neither reset nor setVolume may leave a line between play and pause, and the volume still
    // reads 0 after being set to 0.5.
    display.reset();
    display.setVolume(0.5f);
    display.pause();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"play", "pause"}));
    EXPECT_EQ(display.volume(), 0);
    EXPECT_EQ(display.currentMediaTime(), 0);
    EXPECT_EQ(display.totalMediaTime(), 0);
    EXPECT_EQ(display.bufferedMediaTime(), 0);
    EXPECT_FALSE(display.isPlaying());
    // Both references are weak.
    kitDelegate.reset();
    EXPECT_FALSE(display.delegate());
    recorder.reset();
    EXPECT_FALSE(display.daiDelegate());
}

TEST(QOLMDAIVideoDisplay, WithoutADAIDelegateACallDoesNothing) {
    QOLMDAIVideoDisplay display;
    display.load(Value("https://cdn.test/a.m3u8"));
    display.play();
    display.pause();
    // Getting this far is the check: the three calls above had no delegate to reach and had to
    // return quietly.
    SUCCEED();
    // Something that is no URL reaches the delegate as none.
    auto recorder = std::make_shared<DAIDisplayRecorder>();
    display.setDaiDelegate(recorder);
    // The number 42 cannot be read as a URL, yet the request is still passed on once, with no URL
    // in it.
    display.load(Value(42));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"load (none)"});
}

}  // namespace
