#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMCCRecord.h"
#include "QOLMCCXMLParser.h"
#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

std::string captionDocument(const std::string& styling, const std::string& body, const std::string& bodyAttributes = "") {
    return "<?xml version=\"1.0\"?><tt xmlns=\"http://www.w3.org/ns/ttml\" "
           "xmlns:tts=\"http://www.w3.org/ns/ttml#styling\"><head><styling>" +
           styling + "</styling></head><body" + bodyAttributes + "><div>" + body + "</div></body></tt>";
}

std::shared_ptr<QOLMCCXMLParser> parsedCaptions(const std::string& document) {
    auto parser = std::make_shared<QOLMCCXMLParser>();
    EXPECT_TRUE(parser->parseCaptionData(document));
    return parser;
}

std::string readCaptionFixture(const std::string& relativePath) {
    return files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/" + relativePath).value_or("");
}

// What a stretch of a cue's text carries, in a form a test can compare:
// "colour name/background/font face/size".
std::string captionStyleAt(const QOLMCCRecord& record, std::size_t index) {
    Dictionary attributes = record.ccText()->attributesAtIndex(index);
    auto name = [](const Value& value) -> std::string {
        auto colour = value.objectAs<UIColor>();
        if (!colour) return "-";
        for (const char* candidate : {"black", "white", "yellow", "red", "green", "cyan", "gray"})
            if (QOLMCCXMLParser::colorForName(candidate).objectAs<UIColor>()->isEqual(*colour)) return candidate;
        return colour->description();
    };
    auto font = attributes.get(NSFontAttributeName).objectAs<Font>();
    return name(attributes.get(NSForegroundColorAttributeName)) + "/" +
           name(attributes.get(NSBackgroundColorAttributeName)) + "/" +
           (font ? font->fontName() + "@" + text_reading::numberText(font->pointSize()) : std::string("-"));
}

// The style of every character of the cue, when it is the same throughout; "mixed" otherwise.
std::string uniformCaptionStyle(const QOLMCCRecord& record) {
    std::string first = captionStyleAt(record, 0);
    for (std::size_t i = 1; i < record.ccText()->length(); ++i)
        if (captionStyleAt(record, i) != first) return "mixed";
    return first;
}

std::string cueRangeText(const QOLMCCRecord& record) {
    return std::to_string(record.ccTimeRange().start.value) + "+" + std::to_string(record.ccTimeRange().duration.value) +
           "/" + std::to_string(record.ccTimeRange().start.timescale);
}

TEST(QOLMCCXMLParserStyles, TheBodyStyleWinsOverEveryCue) {
    auto parser = parsedCaptions(readCaptionFixture("qolm/captions/styled-body.xml"));
    auto cues = parser->ccRecords();
    ASSERT_EQ(cues.size(), 2u);

    // Two paragraphs of the same range are one cue, joined by a line break.
    EXPECT_EQ(cues[0]->ccText()->string(), "Hello red world\nsecond line");
    EXPECT_EQ(cueRangeText(*cues[0]), "100+250/100");
    // The span's red is gone; the whole cue carries the body style.
    EXPECT_EQ(uniformCaptionStyle(*cues[0]), "yellow/-/Georgia-Bold@15");
    // The cue's own style: the body style with the paragraph's over it.
    Value own = cues[0]->defaultStyle();
    EXPECT_TRUE(own[NSForegroundColorAttributeName].objectAs<UIColor>()->isEqual(*UIColor::colorWithRed(0, 1, 0, 1)));
    EXPECT_TRUE(own[NSBackgroundColorAttributeName].objectAs<UIColor>()->isEqual(*UIColor::blackColor()));
    EXPECT_EQ(own[NSFontAttributeName].objectAs<Font>()->fontName(), ".SFUIText-Italic");

    // The last cue of a styled body ends with its own style, which is the body's here.
    EXPECT_EQ(cues[1]->ccText()->string(), "last");
    EXPECT_EQ(uniformCaptionStyle(*cues[1]), "yellow/-/Georgia-Bold@15");

    // The styling section: ids, the "default" of a style without one, the raw attributes.
    EXPECT_EQ(parser->styleAttributes().count(), 3u);
    EXPECT_TRUE(parser->styleAttributes()["default"].isDictionary());
    EXPECT_EQ(parser->rawStyles()["s1"]["tts:fontFamily"], Value("Georgia"));
}

TEST(QOLMCCXMLParserStyles, WithoutABodyStyleEachCueKeepsItsOwn) {
    auto parser = parsedCaptions(captionDocument("<style xml:id=\"s2\" tts:color=\"#00FF00\"/><style tts:color=\"cyan\"/>",
                            "<p begin=\"00:00:00.00\" end=\"00:00:01.00\" style=\"s2\">A "
                            "<span tts:color=\"red\" tts:fontWeight=\"bold\" tts:fontStyle=\"italic\">B</span> C</p>"
                            "<p begin=\"00:00:01.00\" end=\"00:00:02.00\">plain<br/>two</p>"));
    auto cues = parser->ccRecords();
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0]->ccText()->string(), "A B C");
    // The span's red and bold are removed again at its end.
    EXPECT_EQ(uniformCaptionStyle(*cues[0]), "green/-/.SFUIText@15");
    // A paragraph that names no style inside an unstyled body takes "default".
    EXPECT_EQ(cues[1]->ccText()->string(), "plain\ntwo");
    EXPECT_EQ(uniformCaptionStyle(*cues[1]), "cyan/-/.SFUIText@15");
}

TEST(QOLMCCXMLParserStyles, SpanStylingLastsWhileTheSpanIsOpen) {
    // Read just before the span ends: the span's style covers the whole text so far.
    class Probe : public QOLMCCXMLParser {
    public:
        void didEndElement(XMLParser& parser, const std::string& name, const std::string& ns,
                           const std::string& qn) override {
            if (name == "span") insideSpan = uniformCaptionStyle(*ccRecords().back());
            QOLMCCXMLParser::didEndElement(parser, name, ns, qn);
        }
        std::string insideSpan;
    };
    auto probe = std::make_shared<Probe>();
    ASSERT_TRUE(probe->parseCaptionData(
        captionDocument("<style xml:id=\"s\" tts:fontFamily=\"Helvetica\"/>",
           "<p begin=\"00:00:00.00\" end=\"00:00:01.00\" style=\"s\">x<span tts:color=\"red\" tts:fontWeight=\"bold\" "
           "tts:fontSize=\"20px\">y</span></p>")));
    // The traits start from the font of the text's last character; "x" carries
    // none yet (a cue is styled at its end), so the system font is made bold.
    EXPECT_EQ(probe->insideSpan, "red/-/.SFUIText-Bold@20");
    EXPECT_EQ(uniformCaptionStyle(*probe->ccRecords().back()), "-/-/Helvetica@15");
}

TEST(QOLMCCXMLParserStyles, UnstyledDocumentsAndUnknownStyles) {
    // No styles anywhere: an empty style and a text without attributes.
    auto bare = parsedCaptions(captionDocument("", "<p begin=\"00:00:00.00\" end=\"00:00:01.00\">hi</p>"));
    ASSERT_EQ(bare->ccRecords().size(), 1u);
    EXPECT_EQ(bare->ccRecords()[0]->defaultStyle().count(), 0u);
    EXPECT_EQ(uniformCaptionStyle(*bare->ccRecords()[0]), "-/-/-");

    // A body naming a style the document lacks has no style; a style outside
    // `styling` is ignored; a missing font family is the system font.
    auto unknown = parsedCaptions(captionDocument("<style xml:id=\"s\" tts:fontFamily=\"No Such Face\" tts:color=\"Red\"/>",
                             "<style xml:id=\"stray\" tts:color=\"red\"/>"
                             "<p begin=\"00:00:00.00\" end=\"00:00:01.00\" style=\"s\">hi</p>",
                             " style=\"missing\""));
    ASSERT_EQ(unknown->ccRecords().size(), 1u);
    EXPECT_FALSE(unknown->styleAttributes()["stray"].isDictionary());
    EXPECT_EQ(uniformCaptionStyle(*unknown->ccRecords()[0]), "black/-/.SFUIText@15");
}

TEST(QOLMCCXMLParserStyles, ColourValues) {
    struct Case {
        const char* value;
        std::shared_ptr<UIColor> expected;
    };
    const Case cases[] = {
        {"black", UIColor::blackColor()},
        {"darkGray", UIColor::darkGrayColor()},
        {"lightGray", UIColor::lightGrayColor()},
        {"white", UIColor::whiteColor()},
        {"gray", UIColor::grayColor()},
        {"red", UIColor::redColor()},
        {"green", UIColor::greenColor()},
        {"blue", UIColor::blueColor()},
        {"cyan", UIColor::colorWithRed(0, 1, 1, 1)},
        {"yellow", UIColor::yellowColor()},
        {"magenta", UIColor::colorWithRed(1, 0, 1, 1)},
        {"orange", UIColor::orangeColor()},
        {"purple", UIColor::colorWithRed(0.5, 0, 0.5, 1)},
        {"brown", UIColor::colorWithRed(0.6, 0.4, 0.2, 1)},
        {"#FF8000", UIColor::colorWithRed(1, 128 / 255.0, 0, 1)},
        {"##00ff00#", UIColor::colorWithRed(0, 1, 0, 1)},
        {"#", UIColor::blackColor()},
        {"Red", UIColor::blackColor()},
        {"rgb(255,0,0)", UIColor::blackColor()},
        {"", UIColor::blackColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto colour = QOLMCCXMLParser::colorForName(c.value).objectAs<UIColor>();
        ASSERT_TRUE(colour);
        EXPECT_TRUE(colour->isEqual(*c.expected)) << colour->description();
    }
}

TEST(QOLMCCXMLParserText, ATextIsTrimmedOfLineEndsAsAWhole) {
    struct Case {
        const char* body;  // the content of one cue's `p`
        const char* text;
    };
    const Case cases[] = {
        {"Hello\nworld", "Hello\nworld"},
        {"\r\n  Hello\r\n  world  \n", "  Hello\n  world  "},
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"one<br/>\ntwo\n", "one\ntwo"},
        {"a <span>b\nc</span> d", "a b\nc d"},
        // Line ends in the Unicode sense: NEL, LINE and PARAGRAPH SEPARATOR; spaces stay.
        {"\xC2\x85\xE2\x80\xA8x\xE2\x80\xA9", "x"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        auto parser = parsedCaptions(captionDocument("", std::string("<p begin=\"00:00:00.00\" end=\"00:00:01.00\">") +
                                                             c.body + "</p>"));
        ASSERT_EQ(parser->ccRecords().size(), 1u);
        EXPECT_EQ(parser->ccRecords()[0]->ccText()->string(), c.text);
    }
}

TEST(QOLMCCXMLParserText, DeepNestingOutsideACueParses) {
    // Each level holds a text piece and a span: no piece, span or style may cost a walk of the open elements.
    constexpr int kDepth = 200000;
    std::string document = "<tt><head><styling>";
    for (int i = 0; i < kDepth / 2; ++i) document += "<div>\n";
    document += "<style xml:id=\"s\" tts:color=\"red\"/>";
    for (int i = 0; i < kDepth / 2; ++i) document += "</div>\n";
    document += "</styling></head><body>";
    for (int i = 0; i < kDepth; ++i) document += "<div>\n<span/>";
    document += "<p begin=\"00:00:01.00\" end=\"00:00:02.00\" style=\"s\">deep\ncue</p>";
    for (int i = 0; i < kDepth; ++i) document += "</div>\n";
    document += "</body></tt>";

    auto parser = parsedCaptions(document);
    ASSERT_EQ(parser->ccRecords().size(), 1u);
    EXPECT_EQ(parser->ccRecords()[0]->ccText()->string(), "deep\ncue");
    EXPECT_EQ(uniformCaptionStyle(*parser->ccRecords()[0]), "red/-/.SFUIText@15");
}

TEST(QOLMCCXMLParserTimes, ClockTimesInHundredths) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> hundredths;
    };
    const Case cases[] = {
        {"00:00:01", 100},       {"00:00:03.5", 350},   {"1:00:00", 360000},       {"00:00:02.999", 299},
        {"00:00:00.29", 29},     {"00:01:00.00", 6000}, {"00:00:01:15", 100},      {"00:00:01.5.7", 150},
        {"5s", std::nullopt},    {"00:05", std::nullopt}, {"", std::nullopt},
        {"99999999999999999:00:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QOLMCCXMLParser::clockTimeInHundredths(c.text), c.hundredths);
    }
}

TEST(QOLMCCXMLParserTimes, CuesWithTimesThatCannotBePlacedAreSkipped) {
    auto parser = parsedCaptions(captionDocument("", "<p begin=\"00:00:01.00\" end=\"00:00:02.00\">kept</p>"
                                "<p begin=\"1.5s\" end=\"2.5s\">dropped <span>too</span><br/></p>"
                                "<p end=\"00:00:00.50\">from zero</p>"));
    auto cues = parser->ccRecords();
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0]->ccText()->string(), "kept");
    EXPECT_EQ(cues[1]->ccText()->string(), "from zero");
    EXPECT_EQ(cueRangeText(*cues[1]), "0+50/100");
}

TEST(QOLMCCXMLParserTimes, MalformedDocumentsDoNotParse) {
    auto parser = std::make_shared<QOLMCCXMLParser>();
    EXPECT_FALSE(parser->parseCaptionData("<tt><body><p begin=\"00:00:00\">open"));
    EXPECT_FALSE(parser->parseCaptionData(""));
}

// --- Dispatch ---

class QOLMCCDispatchTest : public QOLMPlaybackTest {
protected:
    void SetUp() override {
        QOLMPlaybackTest::SetUp();
        item = itemAt("/vod.m3u8");
        parser = parsedCaptions(captionDocument("<style tts:color=\"white\"/>",
                           "<p begin=\"00:00:00.10\" end=\"00:00:01.00\">first</p>"
                           "<p begin=\"00:00:01.00\" end=\"00:00:02.00\">second</p>"
                           "<p begin=\"00:00:05.00\" end=\"00:00:06.00\">later</p>"));
        parser->setPlayerItem(item);
        token = NotificationCenter::defaultCenter().addObserver(kQOLMClosedCaption, {}, [this](const Notification& n) {
            posts.push_back(n);
            auto record = n.userInfo[kQOLMClosedCaptionRecordKey].objectAs<QOLMCCRecord>();
            texts.push_back(record ? record->ccText()->string() : "?");
        });
    }
    void TearDown() override {
        parser->stopCCNotifications();
        QOLMPlaybackTest::TearDown();
    }
    void at(double seconds) {
        // As a tick does: the player is asked on the main queue, the search gets the answer.
        parser->dispatchCCNotificationForTime(CMTimeMakeWithSeconds(seconds, 600), parser->playerItemIsCurrent());
        settle();
    }

    std::shared_ptr<QOLMPlayerItem> item;
    std::shared_ptr<QOLMCCXMLParser> parser;
    std::shared_ptr<QOLMPlayer> player = std::make_shared<QOLMPlayer>();
    std::vector<Notification> posts;
    std::vector<std::string> texts;
    ObserverToken token;
};

TEST_F(QOLMCCDispatchTest, OnePostPerCueEntered) {
    player->insertItem(item, nullptr);
    parser->startCCNotificationsForPlayer(player);
    at(0.05);  // before any cue
    at(0.25);
    at(0.50);  // still the same cue
    at(1.00);  // the next cue starts where the first ends
    at(1.75);
    at(3.00);  // between cues: nothing, and the last cue stays the last
    at(1.50);  // back into the cue posted last
    at(5.10);
    at(0.30);  // back to an earlier cue
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second", "later", "first"}));
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts[0].object.object(), std::static_pointer_cast<Object>(player));
    EXPECT_EQ(CMTimeRangeCopyDescription(parser->lastDispatchedRange()),
              CMTimeRangeCopyDescription(parser->ccRecords()[0]->ccTimeRange()));
}

TEST_F(QOLMCCDispatchTest, NothingWhileAnotherItemIsCurrent) {
    auto ad = MediaTestDriver::scriptedItem();
    player->insertItem(ad, nullptr);
    player->insertItem(item, ad);
    parser->startCCNotificationsForPlayer(player);
    at(0.25);
    EXPECT_TRUE(texts.empty());
    player->advanceToNextItem();
    at(0.25);
    EXPECT_EQ(texts, std::vector<std::string>{"first"});

    // Without a player or an item nothing is searched either.
    parser->stopCCNotifications();
    at(1.5);
    parser->startCCNotificationsForPlayer(player);
    parser->setPlayerItem({});
    at(1.5);
    EXPECT_EQ(texts, std::vector<std::string>{"first"});
}

TEST_F(QOLMCCDispatchTest, EachPostCarriesAStyledCopy) {
    player->insertItem(item, nullptr);
    parser->startCCNotificationsForPlayer(player);
    item->setClosedCaptionStylingAttributes(
        Value::dictionary({{NSForegroundColorAttributeName, Value(UIColor::yellowColor())}}));
    at(0.5);
    item->setClosedCaptionStylingAttributes(Value::dictionary({{NSForegroundColorAttributeName, Value(UIColor::redColor())}}));
    at(1.5);
    ASSERT_EQ(posts.size(), 2u);
    auto first = posts[0].userInfo[kQOLMClosedCaptionRecordKey].objectAs<QOLMCCRecord>();
    auto second = posts[1].userInfo[kQOLMClosedCaptionRecordKey].objectAs<QOLMCCRecord>();
    EXPECT_EQ(uniformCaptionStyle(*first), "yellow/-/.SFUIText@15");
    EXPECT_EQ(uniformCaptionStyle(*second), "red/-/.SFUIText@15");
    // The parsed cues keep their own styling.
    EXPECT_NE(first.get(), parser->ccRecords()[0].get());
    EXPECT_EQ(uniformCaptionStyle(*parser->ccRecords()[0]), "white/-/.SFUIText@15");
}

TEST_F(QOLMCCDispatchTest, CuesFollowThePlayingItem) {
    player->insertItem(item, nullptr);
    ASSERT_TRUE(waitForStatus(*item));
    parser->startCCNotificationsForPlayer(player);
    player->play();
    advance(0.25);
    ASSERT_TRUE(runUntil([&] { return texts.size() >= 1; }));
    for (int tick = 0; tick < 3; ++tick) advance(0.25);
    ASSERT_TRUE(runUntil([&] { return texts.size() >= 2; }));
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));

    // Stopped: playing on posts nothing more.
    parser->stopCCNotifications();
    for (int tick = 0; tick < 20; ++tick) advance(0.25);
    settle();
    EXPECT_EQ(texts.size(), 2u);
}

TEST_F(QOLMCCDispatchTest, TheItemParsesItsCaptionFileWithThisParser) {
    QOLMCCXMLParser::install();
    server.get("/cc.xml", Reply::fixture("qolm/captions/styled-body.xml", "application/ttml+xml"));
    server.get("/broken.xml", Reply::text("<tt><body>", 200, "application/ttml+xml"));
    std::optional<bool> loaded, broken;  // main thread only: the completions run on a pool thread
    item->loadCCXMLForURL(URL::parse(server.url("/cc.xml")), [&](bool ok, const ErrorPtr&) {
        DispatchQueue::main()->async([&loaded, ok] { loaded = ok; });
    });
    auto other = itemAt("/vod.m3u8");
    other->loadCCXMLForURL(URL::parse(server.url("/broken.xml")), [&](bool ok, const ErrorPtr&) {
        DispatchQueue::main()->async([&broken, ok] { broken = ok; });
    });
    ASSERT_TRUE(runUntil([&] { return loaded.has_value() && broken.has_value(); }));
    EXPECT_TRUE(*loaded);
    EXPECT_FALSE(*broken);
    auto attached = std::dynamic_pointer_cast<QOLMCCXMLParser>(item->parser());
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->playerItem(), item);
    EXPECT_EQ(attached->ccRecords().size(), 2u);
    EXPECT_FALSE(other->parser());
}

}  // namespace
}  // namespace ztr::test
