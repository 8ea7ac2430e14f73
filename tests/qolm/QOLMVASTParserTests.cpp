/*
 * Tests the VAST and VMAP parsers and the operations that fetch such documents. The parser tests
 * feed XML text, inline or from a fixture file, to a parser whose delegate records the outcome,
 * then turn the resulting content into typed ads or ad breaks and compare their fields. The
 * operation tests put a fetch operation on a queue, let it load a document from a loopback server
 * and read the userInfo of the notification it posts. Both halves look under the same keys,
 * "VASTDoc" and "VMAPDoc", so one pair of unpacking helpers serves them all.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMVASTAd.h"
#include "QOLMVMAPAdBreak.h"
#include "operations/QOLMVASTOperation.h"
#include "operations/QOLMVASTParser.h"
#include "operations/QOLMVMAPOperation.h"
#include "operations/QOLMVMAPParser.h"
#include "operations/QOLMXMLParserDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/UIDevice.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace {

// A fixture that can't be opened fails the test without stopping it: the expectation logs the name
// and the caller goes on with an empty string, so later failures in the same test may just follow
// from this one.
std::string readVASTFixture(const std::string& name) {
    std::ifstream in(std::string(ZTR_TEST_FIXTURES_DIR) + "/qolm/vast/" + name);
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds the outcome of one parse. A member whose callback never ran keeps its default, so a none
// content or a null error shows which of the two ways the parse ended.
class VASTParseRecorder : public QOLMXMLParserDelegate {
public:
    void didCompleteWithContentDictionary(QOLMXMLParser&, const Value& c) override { content = c; }
    void didAbortWithError(QOLMXMLParser&, const platform::ErrorPtr& e) override { error = e; }
    Value content;
    platform::ErrorPtr error;
};

// Relies on the parser calling its delegate before parseData returns: the parser's shared pointer
// is gone when this function ends, and callers read the recorder at once. The recorder is shared
// so that it outlives the parser.
template <class Parser>
std::shared_ptr<VASTParseRecorder> parseVASTDocumentWith(const std::string& document) {
    auto recorder = std::make_shared<VASTParseRecorder>();
    auto parser = std::make_shared<Parser>();
    parser->setParserDelegate(recorder);
    parser->parseData(document);
    return recorder;
}

// Gives an empty list both for a document without ads and for content with no "VASTDoc" array,
// such as that of a failed parse. Tests that must tell the two apart check the error or the array
// itself.
std::vector<QOLMVASTAdPtr> vastAdsOf(const Value& content) {
    std::vector<QOLMVASTAdPtr> ads;
    if (content["VASTDoc"].isArray())
        for (const Value& v : content["VASTDoc"].arrayRef()) ads.push_back(v.objectAs<QOLMVASTAd>());
    return ads;
}

// Works on "VMAPDoc" as vastAdsOf does on "VASTDoc", and likewise gives an empty list when the
// array is missing.
std::vector<QOLMVMAPAdBreakPtr> vmapBreaksOf(const Value& content) {
    std::vector<QOLMVMAPAdBreakPtr> breaks;
    if (content["VMAPDoc"].isArray())
        for (const Value& v : content["VMAPDoc"].arrayRef()) breaks.push_back(v.objectAs<QOLMVMAPAdBreak>());
    return breaks;
}

using VASTStrings = std::vector<std::string>;

TEST(QOLMVASTParserTest, ReadsAdsCreativesTrackingAndMediaFilesOfARealisticDocument) {
    auto result = parseVASTDocumentWith<QOLMVASTParser>(readVASTFixture("two_ads.xml"));
    ASSERT_FALSE(result->error);
    auto ads = vastAdsOf(result->content);
    // The size checks here are ASSERTs because the lines after them index into the list; an EXPECT
    // would go on and read past its end.
    ASSERT_EQ(ads.size(), 2u);

    const QOLMVASTAd& first = *ads[0];
    EXPECT_EQ(first.id(), "first");
    EXPECT_FALSE(first.wrapper());
    EXPECT_EQ(first.system(), "Example Ad Server");
    // Each run is trimmed before joining: the blanks around the entity go.
    EXPECT_EQ(first.title(), "Spring&Summer");
    EXPECT_EQ(first.desc(), "A description in CDATA");
    EXPECT_EQ(first.txErrorURLStrings(), VASTStrings{"https://track.example/error?code=[ERRORCODE]"});
    // The extra parentheses keep the comma between the two strings from being taken as a macro
    // argument separator, which braces alone don't prevent. Lists of one string do without them.
    EXPECT_EQ(first.txImpressionURLStrings(),
              (VASTStrings{"https://track.example/imp/first-1", "https://track.example/imp/first-2"}));
    EXPECT_EQ(first.txClickTrackingURLStrings(), VASTStrings{"https://track.example/click-1"});
    ASSERT_EQ(first.creatives().size(), 2u);

    const QOLMVASTCreative& linear = *first.creatives()[0];
    EXPECT_EQ(linear.id(), "c1");
    EXPECT_EQ(linear.sequence(), "1");
    EXPECT_TRUE(linear.linear());
    EXPECT_EQ(linear.duration(), 65);  // fractions of a second are dropped
    // Two "start" trackers in document order; "progress" and the tracker without an event are dropped.
    EXPECT_EQ(linear.txStartURLStrings(), (VASTStrings{"https://track.example/start-1", "https://track.example/start-2"}));
    // Pairs each getter with the last part of the one URL its list must hold, so a tracker filed
    // under the wrong event shows up as a mismatch in two lists. The "start" list stands apart
    // above because it has two entries.
    const std::pair<const VASTStrings& (QOLMVASTCreative::*)() const, const char*> lists[] = {
        {&QOLMVASTCreative::txFirstQuartileURLStrings, "q1"},   {&QOLMVASTCreative::txMidPointURLStrings, "q2"},
        {&QOLMVASTCreative::txThirdQuartileURLStrings, "q3"},   {&QOLMVASTCreative::txCompleteURLStrings, "complete"},
        {&QOLMVASTCreative::txMuteURLStrings, "mute"},          {&QOLMVASTCreative::txUnmuteURLStrings, "unmute"},
        {&QOLMVASTCreative::txRewindURLStrings, "rewind"},      {&QOLMVASTCreative::txPauseURLStrings, "pause"},
        {&QOLMVASTCreative::txResumeURLStrings, "resume"},      {&QOLMVASTCreative::txFullScreenURLStrings, "fullscreen"},
        {&QOLMVASTCreative::txCreativeViewURLStrings, "view"},  {&QOLMVASTCreative::txExitFullscreenURLStrings, "exit"},
        {&QOLMVASTCreative::txAcceptInvitationURLStrings, "accept"}, {&QOLMVASTCreative::txCloseURLStrings, "close"},
    };
    // The parentheses around linear.*list are needed, since a call binds tighter than the member
    // pointer operator. The name is printed on failure because the getter itself can't be.
    for (const auto& [list, name] : lists)
        EXPECT_EQ((linear.*list)(), VASTStrings{std::string("https://track.example/") + name}) << name;
    ASSERT_TRUE(linear.vastVideoClick());
    EXPECT_EQ(linear.vastVideoClick()->clickThroughURLString(), "https://advertiser.example/landing");

    ASSERT_EQ(linear.mediaFiles().size(), 2u);
    const QOLMVASTMediaFile& described = *linear.mediaFiles()[0];
    EXPECT_EQ(described.id(), "m1");
    EXPECT_EQ(described.delivery(), "progressive");
    EXPECT_EQ(described.width(), "640");
    EXPECT_EQ(described.height(), "360");
    EXPECT_EQ(described.bitrate(), 500);  // the leading integer of "500kbps"
    EXPECT_TRUE(described.scalable());
    EXPECT_TRUE(described.maintainAspectRatio());
    EXPECT_EQ(described.type(), "");  // the type attribute never reaches the record
    EXPECT_EQ(described.urlString(), "https://cdn.example/ad-500.mp4");
    const QOLMVASTMediaFile& bare = *linear.mediaFiles()[1];
    // With no bitrate given the number reads 0, so 0 stands for an unstated rate as well.
    EXPECT_EQ(bare.bitrate(), 0);
    // A new record says true; absent attributes read false.
    EXPECT_TRUE(QOLMVASTMediaFile().scalable());
    EXPECT_FALSE(bare.scalable());
    EXPECT_FALSE(bare.maintainAspectRatio());
    EXPECT_EQ(bare.id(), "");

    // A non-linear creative keeps its trackers but never becomes linear.
    const QOLMVASTCreative& overlay = *first.creatives()[1];
    EXPECT_FALSE(overlay.linear());
    EXPECT_TRUE(overlay.mediaFiles().empty());
    EXPECT_EQ(overlay.txStartURLStrings(), VASTStrings{"https://track.example/nonlinear-start"});

    const QOLMVASTAd& second = *ads[1];
    EXPECT_TRUE(second.wrapper());
    // A wrapper carries the address of the next document instead of being the ad itself; the
    // parser just reports that address here and follows nothing.
    EXPECT_EQ(second.adTagURIString(), "https://ads.example/next.xml");
    // Its lists hold only its own elements' texts.
    EXPECT_EQ(second.txImpressionURLStrings(), VASTStrings{"https://track.example/imp/second"});
    EXPECT_TRUE(second.txErrorURLStrings().empty());
    EXPECT_EQ(second.txClickTrackingURLStrings(), VASTStrings{"https://track.example/click-2"});
    ASSERT_EQ(second.creatives().size(), 1u);
    EXPECT_EQ(second.creatives()[0]->duration(), 0);  // "12" is one part only
}

// Checks that position decides what an element means: the same element names appear inside a
// creative, inside an extension and after the owner's end, and only those in the right place may
// change a record.
TEST(QOLMVASTParserTest, CreativeElementsCountOnlyInsideTheirCreativeAndExtensionsAreSkipped) {
    auto result = parseVASTDocumentWith<QOLMVASTParser>(readVASTFixture("creative_scope.xml"));
    ASSERT_FALSE(result->error);
    auto ads = vastAdsOf(result->content);
    ASSERT_EQ(ads.size(), 1u);
    const QOLMVASTAd& ad = *ads[0];
    // Neither the extension's elements nor those after the ad's end reach it.
    EXPECT_EQ(ad.title(), "Scoped");
    EXPECT_EQ(ad.txImpressionURLStrings(), VASTStrings{"https://track.example/imp"});
    // Three creatives in document order: a companion, a linear one and a non-linear one. The
    // checks below index them by that order, so reordering the fixture breaks them.
    ASSERT_EQ(ad.creatives().size(), 3u);

    // A companion stays what it is, whatever its creative extension holds.
    const QOLMVASTCreative& companion = *ad.creatives()[0];
    EXPECT_EQ(companion.id(), "companion");
    EXPECT_FALSE(companion.linear());
    EXPECT_TRUE(companion.mediaFiles().empty());
    EXPECT_TRUE(companion.txStartURLStrings().empty());
    EXPECT_EQ(companion.duration(), 0);

    // The linear creative keeps its own trackers and media after its end.
    const QOLMVASTCreative& linear = *ad.creatives()[1];
    // Being linear, the duration, the trackers and the click all come from inside this creative,
    // so stray elements after its end would show up as a changed duration or as extra list
    // entries.
    EXPECT_TRUE(linear.linear());
    EXPECT_EQ(linear.duration(), 15);
    EXPECT_EQ(linear.txStartURLStrings(), VASTStrings{"https://track.example/start"});
    ASSERT_EQ(linear.mediaFiles().size(), 1u);
    EXPECT_EQ(linear.mediaFiles()[0]->urlString(), "https://cdn.example/ad.mp4");
    ASSERT_TRUE(linear.vastVideoClick());
    EXPECT_EQ(linear.vastVideoClick()->clickThroughURLString(), "https://advertiser.example/");

    // A stray Linear after a non-linear creative's end does not make it linear.
    const QOLMVASTCreative& nonLinear = *ad.creatives()[2];
    EXPECT_FALSE(nonLinear.linear());
    EXPECT_EQ(nonLinear.duration(), 0);
    EXPECT_FALSE(nonLinear.vastVideoClick());
}

// The parser trims each run of text when it arrives and then joins the runs, so blanks at the
// seams vanish while blanks inside a run stay. White space beyond ASCII takes several bytes in
// UTF-8, so a trim that knows just the ASCII blanks would leave it in the URL.
TEST(QOLMVASTParserTest, TextRunsAreTrimmedOfUnicodeWhiteSpaceAsTheyArrive) {
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        std::string title;  // the AdTitle element's content
        std::string text;
    };
    // The entity case arrives as three runs, "  Spring ", "&" and " Summer  ", which trim to
    // "Spring", "&" and "Summer" and join without blanks. In the last case the CDATA section is a
    // run of its own: the blank run before it trims to nothing, " a " to "a" and the rest to "b",
    // giving "ab".
    const Case cases[] = {
        {nbsp + "https://cdn.example/ad.mp4" + nbsp, "https://cdn.example/ad.mp4"},
        {"<![CDATA[\xE3\x80\x80https://cdn.example/ad.mp4\xE2\x80\xA8]]>", "https://cdn.example/ad.mp4"},
        // A line break splits no run: the lines keep their break.
        {"\n  Line one\n  Line two\n", "Line one\n  Line two"},
        // A reference does: the blanks next to it go.
        {"  Spring &amp; Summer  ", "Spring&Summer"},
        {"\n  <![CDATA[ a ]]>\n  b\n", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto result = parseVASTDocumentWith<QOLMVASTParser>("<VAST><Ad><InLine><AdTitle>" + c.title +
                                                            "</AdTitle></InLine></Ad></VAST>");
        auto ads = vastAdsOf(result->content);
        ASSERT_EQ(ads.size(), 1u);
        EXPECT_EQ(ads[0]->title(), c.text);
    }

    // The VMAP parser has to trim the same way. Here line breaks stand inside the non-breaking
    // spaces, so both kinds must go in one pass; stripping first one kind and then the other,
    // starting with the line breaks, would leave some behind.
    auto vmap = parseVASTDocumentWith<QOLMVMAPParser>(
        "<vmap:VMAP><vmap:AdBreak><vmap:AdSource><vmap:AdTagURI>" + nbsp + "\nhttps://ads.example/v.xml\n" + nbsp +
        "</vmap:AdTagURI></vmap:AdSource></vmap:AdBreak></vmap:VMAP>");
    auto breaks = vmapBreaksOf(vmap->content);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0]->adTagURIString(), "https://ads.example/v.xml");
}

TEST(QOLMVASTParserTest, AnEnclosingTrackingEventsKeepsTheListsOfTheOneInside) {
    // Each start begins the lists again; a creative keeps the lists as the last end after that start read them.
    struct Case {
        std::string trackingEvents;  // the creative's TrackingEvents elements
        VASTStrings start, pause, mute;
    };
    // In the first case the inner start drops "a", the inner end hands over "b" and "p", and the
    // outer end adds "c". The separate element that follows starts with empty lists and yields
    // "m", yet the creative keeps what it already had: a start empties the parser's working lists,
    // not the creative's. In the second case "a" is handed over at the first inner end, "b" is
    // lost at the next start and "p" comes with the second inner end.
    const Case cases[] = {
        // The outer end still has what the inner one read, and what followed it.
        {"<TrackingEvents><Tracking event=\"start\">a</Tracking>"
         "<TrackingEvents><Tracking event=\"start\">b</Tracking><Tracking event=\"pause\">p</Tracking></TrackingEvents>"
         "<Tracking event=\"start\">c</Tracking></TrackingEvents>"
         "<TrackingEvents><Tracking event=\"mute\">m</Tracking></TrackingEvents>",
         {"b", "c"}, {"p"}, {"m"}},
        // "b" reaches no end before the next start begins the lists again.
        {"<TrackingEvents><TrackingEvents><Tracking event=\"start\">a</Tracking></TrackingEvents>"
         "<Tracking event=\"start\">b</Tracking>"
         "<TrackingEvents><Tracking event=\"pause\">p</Tracking></TrackingEvents></TrackingEvents>",
         {"a"}, {"p"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackingEvents);
        auto result = parseVASTDocumentWith<QOLMVASTParser>("<VAST><Ad><InLine><Creatives><Creative><Linear>" +
                                                            c.trackingEvents +
                                                            "</Linear></Creative></Creatives></InLine></Ad></VAST>");
        auto ads = vastAdsOf(result->content);
        ASSERT_EQ(ads.size(), 1u);
        ASSERT_EQ(ads[0]->creatives().size(), 1u);
        const auto& creative = *ads[0]->creatives()[0];
        EXPECT_EQ(creative.txStartURLStrings(), c.start);
        EXPECT_EQ(creative.txPauseURLStrings(), c.pause);
        EXPECT_EQ(creative.txMuteURLStrings(), c.mute);
    }
}

// Guards both the result and the cost of nested lists: the records must be right, and the number
// of handed over items must not grow with the square of the depth.
TEST(QOLMVASTParserTest, DeeplyNestedListsHandEachItemToItsRecordOnce) {
    // Each level holds an item "a<k>", the next level, then an item "b<k>". An inner start empties
    // the list, so the records hold the innermost level's items and every "b" after it.
    constexpr int depth = 40;
    // Builds the nesting from the outside in: head grows at its end, while each new tail piece
    // goes in front of the old one. With a depth of 2 it gives open, a1, open, a2, core, b2,
    // close, b1, close.
    auto nest = [](const std::string& open, const std::string& close, auto item, const std::string& core) {
        std::string head, tail;
        for (int k = 1; k <= depth; ++k) {
            head += open + item("a" + std::to_string(k));
            tail = item("b" + std::to_string(k)) + close + tail;
        }
        return head + core + tail;
    };
    auto tracker = [](const std::string& name) { return "<Tracking event=\"start\">" + name + "</Tracking>"; };
    auto mediaFile = [](const std::string& name) { return "<MediaFile id=\"" + name + "\">u</MediaFile>"; };
    // Trackers and media files are nested in the same pattern as the creatives, with the same
    // names, so that one expected list fits all three.
    std::string innermost = "<Linear>" + nest("<TrackingEvents>", "</TrackingEvents>", tracker, "") +
                            nest("<MediaFiles>", "</MediaFiles>", mediaFile, "") + "</Linear>";
    // Only the creative "a40" gets the inner lists. It is the first one to survive the innermost
    // start, and since the others stay empty, the trackers and media files are counted once.
    auto creative = [&](const std::string& name) {
        const bool isInnermost = name == "a" + std::to_string(depth);
        return "<Creative id=\"" + name + "\">" + (isInnermost ? innermost : "") + "</Creative>";
    };
    std::string document =
        "<VAST><Ad><InLine>" + nest("<Creatives>", "</Creatives>", creative, "") + "</InLine></Ad></VAST>";

    // Spelled out instead of using parseVASTDocumentWith, because the parser must still be there
    // afterwards to be asked for its count.
    auto recorder = std::make_shared<VASTParseRecorder>();
    auto parser = std::make_shared<QOLMVASTParser>();
    parser->setParserDelegate(recorder);
    parser->parseData(document);
    auto ads = vastAdsOf(recorder->content);
    ASSERT_EQ(ads.size(), 1u);

    // The order is a40, b40, b39 and so on down to b1: 41 entries, because "a1" to "a39" are each
    // wiped by the start that follows them.
    VASTStrings expected{"a" + std::to_string(depth)};
    for (int k = depth; k >= 1; --k) expected.push_back("b" + std::to_string(k));
    VASTStrings creatives, mediaFiles;
    for (const auto& c : ads[0]->creatives()) creatives.push_back(c->id());
    EXPECT_EQ(creatives, expected);
    ASSERT_FALSE(ads[0]->creatives().empty());
    const QOLMVASTCreative& inner = *ads[0]->creatives()[0];
    EXPECT_EQ(inner.txStartURLStrings(), expected);
    for (const auto& m : inner.mediaFiles()) mediaFiles.push_back(m->id());
    EXPECT_EQ(mediaFiles, expected);
    // Handed over once each, not again at every enclosing end: the work stays linear in the document.
    EXPECT_EQ(parser->itemsHandedOver(), 3 * expected.size());
}

TEST(QOLMVASTParserTest, DurationsAreHoursMinutesAndSecondsInWholeSeconds) {
    // Exactly three parts are needed, so "65" and the four-part text give 0. A part that isn't a
    // number counts as 0: "aa:01:02" is 0 + 60 + 2 = 62. In the last case the hours still fit in
    // 64 bits but their product with 3600 doesn't, and the result stops at the largest value
    // instead of wrapping round.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"00:01:05.75", 65}, {"01:00:00", 3600}, {"0:0:7", 7},   {"65", 0},
        {"00:01:05:01", 0},  {"", 0},            {"aa:01:02", 62}, {"99999999999999999:0:0", INT64_MAX},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(QOLMVASTParser::durationSeconds(text), seconds) << text;
}

TEST(QOLMVASTParserTest, EmptyDocumentsGiveEmptyListsAndMalformedOnesAnError) {
    auto empty = parseVASTDocumentWith<QOLMVASTParser>("<VAST version=\"3.0\"/>");
    ASSERT_FALSE(empty->error);
    // A document without ads still delivers an array, so a receiver can tell "no ads" from a
    // failed parse, which delivers no content at all.
    ASSERT_TRUE(empty->content["VASTDoc"].isArray());
    EXPECT_EQ(empty->content["VASTDoc"].count(), 0u);

    // InLine is never closed, so the XML itself is malformed. The ad that had already begun isn't
    // delivered: a failed parse gives an error and no partial content.
    auto broken = parseVASTDocumentWith<QOLMVASTParser>("<VAST><Ad id=\"1\"><InLine></Ad></VAST>");
    EXPECT_TRUE(broken->error);
    EXPECT_TRUE(broken->content.isNone());

    // Elements out of their usual places change nothing and crash nothing.
    auto stray = parseVASTDocumentWith<QOLMVASTParser>(
        "<VAST><Linear/><MediaFile bitrate=\"9\">https://x.example/a.mp4</MediaFile><Tracking event=\"start\">u"
        "</Tracking><TrackingEvents/><Duration>00:00:01</Duration><VideoClicks/><ClickThrough>c</ClickThrough>"
        "<Creative/><Creatives/><Impression>i</Impression></VAST>");
    ASSERT_FALSE(stray->error);
    // No Ad element opens here, so there is no record for the stray elements to reach and the list
    // stays empty, without an error.
    EXPECT_EQ(stray->content["VASTDoc"].count(), 0u);
}

// Runs the same fixture twice, first as it is and then with another prefix, to show that the
// parser matches element names by their written prefix.
TEST(QOLMVASTParserTest, VMAPBreaksKeepTheirAttributesAndOnlyTheVmapPrefixCounts) {
    auto result = parseVASTDocumentWith<QOLMVMAPParser>(readVASTFixture("vmap_breaks.xml"));
    ASSERT_FALSE(result->error);
    auto breaks = vmapBreaksOf(result->content);
    ASSERT_EQ(breaks.size(), 3u);

    const QOLMVMAPAdBreak& preroll = *breaks[0];
    EXPECT_EQ(preroll.breakId(), "preroll");
    EXPECT_EQ(preroll.timeOffsetStr(), "start");
    EXPECT_EQ(preroll.breakType(), "linear");
    EXPECT_EQ(preroll.adSourceId(), "pre-source");
    EXPECT_FALSE(preroll.allowMultipleAds());
    EXPECT_TRUE(preroll.followRedirects());
    EXPECT_EQ(preroll.adTagURIString(), "https://ads.example/preroll.xml?a=1&b=2");  // CDATA, trimmed
    // The offset text "start" reads as the number 0.
    EXPECT_EQ(preroll.timeOffset(), 0);

    const QOLMVMAPAdBreak& midroll = *breaks[1];
    // Absent values are unset here, not empty strings, so these checks are for having no value.
    // This differs from the media file's id in the VAST test, which reads "" when absent.
    EXPECT_FALSE(midroll.breakId());  // absent attribute: no value
    EXPECT_FALSE(midroll.adSourceId());
    EXPECT_TRUE(midroll.allowMultipleAds());
    EXPECT_FALSE(midroll.adTagURIString());
    // Only what follows the inline document's last element start.
    EXPECT_EQ(midroll.vastAdDataString(), "trailing text");

    EXPECT_EQ(breaks[2]->breakId(), "postroll");
    EXPECT_FALSE(breaks[2]->adTagURIString());

    std::string otherPrefix = readVASTFixture("vmap_breaks.xml");
    // Searching again from the same place is fine, since "v:" doesn't contain "vmap:" and the loop
    // moves on to the next match.
    for (std::size_t at = otherPrefix.find("vmap:"); at != std::string::npos; at = otherPrefix.find("vmap:", at))
        otherPrefix.replace(at, 5, "v:");
    // The declaration has no colon after "vmap", so the loop above misses it and it is changed
    // here; 10 is the length of "xmlns:vmap". Without this the new prefix would be undeclared. The
    // document stays well formed and means the same under XML namespaces, yet gives no breaks.
    otherPrefix.replace(otherPrefix.find("xmlns:vmap"), 10, "xmlns:v");
    auto renamed = parseVASTDocumentWith<QOLMVMAPParser>(otherPrefix);
    ASSERT_FALSE(renamed->error);
    ASSERT_TRUE(renamed->content["VMAPDoc"].isArray());
    EXPECT_EQ(renamed->content["VMAPDoc"].count(), 0u);
}

// --- The fetch operations, against the loopback server ---

class QOLMVASTOperationTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        queue = platform::OperationQueue::create("vast.operation.tests");
    }
    // The queue is drained before the base class tears down, so no operation is still running
    // while the shared environment goes away. The server is a member and lives until after this.
    void TearDown() override {
        queue->waitUntilAllOperationsAreFinished();
        PlatformTest::TearDown();
    }

    // Runs the operation and gives back the userInfo of its completion.
    template <class Operation>
    std::optional<Value> run(const std::shared_ptr<Operation>& operation) {
        // Stays unset if no completion is posted, which differs from a completion whose userInfo
        // is empty. The tests rely on that difference to tell a cancelled operation from a failed
        // fetch.
        std::optional<Value> userInfo;
        std::mutex mutex;
        // Set before the operation joins the queue, because it may start at once, and it must
        // equal the name observed below.
        operation->setNotificationName(std::string("vast.operation.test.done"));
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            "vast.operation.test.done", Value(std::static_pointer_cast<platform::Object>(operation)),
            [&](const platform::Notification& n) {
                std::lock_guard lock(mutex);
                userInfo = n.userInfo;
            });
        queue->addOperation(operation);
        queue->waitUntilAllOperationsAreFinished();
        std::lock_guard lock(mutex);
        return userInfo;
    }

    LoopbackServer server;
    std::shared_ptr<platform::OperationQueue> queue;
};

TEST_F(QOLMVASTOperationTest, DeliversTheParsedDocumentWithTheAdDocumentUserAgent) {
    // Set before the run because the version becomes part of the User-Agent header checked below.
    // Debug logging is likewise turned on first, or the expected log line might not be written.
    platform::UIDevice::currentDevice()->setSystemVersion("12.1.4");
    QOLMLogger::setDebugLoggingEnabled(true);
    server.get("/vast.xml", Reply::xml(readVASTFixture("two_ads.xml")));
    auto operation = std::make_shared<QOLMVASTOperation>();
    operation->setVastAdCallURL(server.url("/vast.xml"));
    auto userInfo = run(operation);

    ASSERT_TRUE(userInfo);
    EXPECT_EQ(vastAdsOf((*userInfo)[kQOLMOperationUserInfoKey]).size(), 2u);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "(Apple TV; U; CPU OS 12.1.4 like Mac OS X; en_us)");
    // The log line is checked in two pieces, so the text between the file name and the message is
    // left open.
    EXPECT_TRUE(log->contains("QOLM.QOLMVASTOperation.cpp:"));
    EXPECT_TRUE(log->contains("main - About to parse VAST doc - " + server.url("/vast.xml")));
}

// Pins down the three ways a completion can look: a document under the operation's key, an error
// under the same key, or an empty userInfo when nothing was fetched.
TEST_F(QOLMVASTOperationTest, OutcomesOfBothDocumentKinds) {
    server.get("/broken.xml", Reply::xml("<VAST><Ad>"));
    server.get("/empty.xml", Reply::xml("<VAST version=\"2.0\"></VAST>"));
    server.get("/vmap.xml", Reply::xml(readVASTFixture("vmap_breaks.xml")));
    server.get("/vmap-broken.xml", Reply::xml("<vmap:VMAP><vmap:AdBreak></vmap:VMAP>"));

    auto vast = [&](const std::string& url) {
        auto operation = std::make_shared<QOLMVASTOperation>();
        operation->setVastAdCallURL(url);
        return run(operation);
    };
    auto vmap = [&](const std::string& url) {
        auto operation = std::make_shared<QOLMVMAPOperation>();
        operation->setVmapAdCallURL(url);
        return run(operation);
    };

    // The fetch succeeds and the parse fails, so the entry is there but holds the error in place
    // of the document.
    auto broken = vast(server.url("/broken.xml"));
    ASSERT_TRUE(broken);
    EXPECT_TRUE((*broken)[kQOLMOperationUserInfoKey]["VASTError"].objectAs<platform::Error>());
    EXPECT_TRUE((*broken)[kQOLMOperationUserInfoKey]["VASTDoc"].isNone());

    auto empty = vast(server.url("/empty.xml"));
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty)[kQOLMOperationUserInfoKey]["VASTDoc"].count(), 0u);
    EXPECT_TRUE((*empty)[kQOLMOperationUserInfoKey]["VASTError"].isNone());

    // Nothing fetched (refused scheme, dropped connection): the completion carries no result.
    server.get("/dropped.xml", Reply::dropped());
    // The first element is written as a std::string because a braced list in a range for needs one
    // common element type; a bare literal next to the server's string wouldn't compile.
    for (const std::string& url : {std::string("file:///etc/hosts"), server.url("/dropped.xml")}) {
        auto nothing = vast(url);
        // The completion must still arrive, or whoever waits for it would never learn that the
        // fetch is over; only its contents are missing.
        ASSERT_TRUE(nothing) << url;
        EXPECT_EQ(nothing->count(), 0u) << url;
    }

    auto breaks = vmap(server.url("/vmap.xml"));
    ASSERT_TRUE(breaks);
    EXPECT_EQ(vmapBreaksOf((*breaks)[kQOLMOperationUserInfoKey]).size(), 3u);
    auto vmapBroken = vmap(server.url("/vmap-broken.xml"));
    ASSERT_TRUE(vmapBroken);
    EXPECT_TRUE((*vmapBroken)[kQOLMOperationUserInfoKey]["VMAPError"].objectAs<platform::Error>());
    // A scheme the VMAP operation refuses ends the same way as for VAST: completed, with neither a
    // document nor an error.
    auto vmapNothing = vmap("ftp://ads.example/vmap.xml");
    ASSERT_TRUE(vmapNothing);
    EXPECT_EQ(vmapNothing->count(), 0u);
}

// Cancelling before the operation is queued leaves no race with its start. The URL would give a
// valid document, and even a failed fetch posts an empty completion, so an unset result can only
// come from the cancellation.
TEST_F(QOLMVASTOperationTest, ACancelledOperationPostsNothing) {
    server.get("/vast.xml", Reply::xml("<VAST/>"));
    auto operation = std::make_shared<QOLMVASTOperation>();
    operation->setVastAdCallURL(server.url("/vast.xml"));
    operation->cancel();
    EXPECT_FALSE(run(operation));
}

}  // namespace
}  // namespace ztr::test
