/*
 * Exercises an event-driven XML parser through delegates that turn its callbacks into lines of
 * text. parseWith builds a Recorder and a parser, applies the options, parses, and returns both
 * objects with the result, so a case can compare the event log, the error and the final position.
 * A hook runs inside the callback once its event is logged, which lets a case abort, swap
 * delegates, start a nested parse or drop an owner at an exact point. The parser does not keep its
 * delegate alive, so whoever sets one must hold it for as long as events are wanted.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xml/XMLParser.h"
#include "tests/support/TestEnvironment.h"

using platform::XMLParser;
using platform::XMLParserDelegate;

namespace {

// Logs every event as one line of text, so whole documents compare as tables.
class Recorder : public XMLParserDelegate {
public:
    // With a sink given, the log outlives the recorder, which is how a test can read what happened
    // up to and including its destruction. Without one the recorder writes to its own list.
    explicit Recorder(std::vector<std::string>* sink = nullptr) : sink_(sink ? sink : &events) {}
    ~Recorder() override {
        // Its own list dies with the recorder, so the last entry is only worth writing to an
        // outside one.
        if (sink_ != &events) sink_->push_back("destroyed");
    }

    // Stays empty when an outside sink was passed to the constructor, because record() writes only
    // through sink_.
    std::vector<std::string> events;
    // Runs after each event is logged, with the logged line.
    std::function<void(XMLParser&, const std::string&)> hook;
    // Labels for events of several parsers ("A:<root>").
    std::map<const XMLParser*, std::string> labels;

    const std::vector<std::string>& log() const { return *sink_; }

    // The log with runs of text joined into one entry.
    std::vector<std::string> joined() const {
        std::vector<std::string> out;
        for (const std::string& e : *sink_) {
            // Merges neighbours only: "text:fish " followed by "text:&" becomes "text:fish &",
            // with substr(5) cutting the second "text:". An entry of another kind in between, such
            // as cdata, keeps two texts apart. Labelled lines start with the label and so are not
            // joined.
            if (e.rfind("text:", 0) == 0 && !out.empty() && out.back().rfind("text:", 0) == 0) {
                out.back() += e.substr(5);
            } else {
                out.push_back(e);
            }
        }
        return out;
    }

    void parserDidStartDocument(XMLParser& p) override { record(p, "startDocument"); }
    void parserDidEndDocument(XMLParser& p) override { record(p, "endDocument"); }
    void didStartElement(XMLParser& p, const std::string& name, const std::string& uri, const std::string& qname,
                         const Attributes& attributes) override {
        // Gives "<item id="1">" without namespaces and "<AdBreak [urn:vmap|vmap:AdBreak]
        // timeOffset="start">" with them. Attribute values are written as delivered, with entities
        // already replaced and not escaped again.
        std::string e = "<" + name + names(uri, qname);
        for (const auto& [key, value] : attributes) e += " " + key + "=\"" + value + "\"";
        record(p, e + ">");
    }
    void didEndElement(XMLParser& p, const std::string& name, const std::string& uri,
                       const std::string& qname) override {
        record(p, "</" + name + names(uri, qname) + ">");
    }
    void didStartMappingPrefix(XMLParser& p, const std::string& prefix, const std::string& uri) override {
        record(p, "map:" + prefix + "=" + uri);
    }
    void didEndMappingPrefix(XMLParser& p, const std::string& prefix) override { record(p, "unmap:" + prefix); }
    void foundCharacters(XMLParser& p, const std::string& s) override { record(p, "text:" + s); }
    void foundCDATA(XMLParser& p, const std::string& s) override { record(p, "cdata:" + s); }
    void foundComment(XMLParser& p, const std::string& s) override { record(p, "comment:" + s); }
    void foundProcessingInstruction(XMLParser& p, const std::string& target, const std::string& data) override {
        record(p, "pi:" + target + "|" + data);
    }
    void parseErrorOccurred(XMLParser& p, platform::ErrorPtr error) override {
        record(p, "error:" + std::to_string(error->code()));
    }

private:
    // Both strings arrive empty when namespace processing is off. Leaving out the bracket then
    // keeps the plain tables short, and makes a stray URI or qualified name show up as a mismatch.
    static std::string names(const std::string& uri, const std::string& qname) {
        if (uri.empty() && qname.empty()) return "";
        return " [" + uri + "|" + qname + "]";
    }
    void record(XMLParser& p, std::string e) {
        // Looked up by address, so one recorder can tell several parsers apart. A parser without a
        // label is logged bare.
        auto label = labels.find(&p);
        if (label != labels.end()) e = label->second + ":" + e;
        // Logged before the hook runs, so an event whose hook aborts or parses something else
        // still stands ahead of whatever follows from that.
        sink_->push_back(e);
        // The hook gets its own copy: it may start a nested parse that grows the log.
        if (hook) hook(p, e);
    }

    // Points at the recorder's own events by default. A copied Recorder would go on writing to the
    // list of the one it was copied from, so recorders are shared by pointer here.
    std::vector<std::string>* sink_;
};

// Holds the parser as well as the log, because the error and the position are read from it after
// parse() has returned.
struct Outcome {
    bool ok;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<XMLParser> parser;
};

// The options go in after the delegate and before parse(), since the parser reads them when a
// parse starts. The local pointer to the recorder keeps it alive through the parse, as the parser
// itself would not. Both functions may be left empty.
Outcome parseWith(std::string doc, std::function<void(XMLParser&)> configure = {},
              std::function<void(XMLParser&, const std::string&)> hook = {}) {
    auto recorder = std::make_shared<Recorder>();
    recorder->hook = std::move(hook);
    auto parser = std::make_shared<XMLParser>(std::move(doc));
    parser->setDelegate(recorder);
    // Calling an empty std::function throws bad_function_call, hence the test.
    if (configure) configure(*parser);
    bool ok = parser->parse();
    return {ok, recorder, parser};
}

using Events = std::vector<std::string>;

}  // namespace

TEST(XMLParser, ConstructionDoesNotParseAndParseReportsTheDocument) {
    auto recorder = std::make_shared<Recorder>();
    XMLParser parser(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?style sheet=\"a.css\"?>"
        "<ticker on=\"true\"><!-- generated -->"
        "<item id=\"1\">Storm &amp; floods</item>"
        "<item id=\"2\"/>"
        "</ticker>");
    parser.setDelegate(recorder);
    // Setting a delegate triggers nothing. Events and a line number above 0 appear only once
    // parse() runs.
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_EQ(parser.lineNumber(), 0);

    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(parser.parserError(), nullptr);
    // Neither the XML declaration nor the line break after it is reported, and the self-closing
    // item yields a start and an end like any other. The entity in the first item is joined back
    // into one text.
    EXPECT_EQ(recorder->joined(),
              (Events{"startDocument", "pi:style|sheet=\"a.css\"", "<ticker on=\"true\">", "comment: generated ",
                      "<item id=\"1\">", "text:Storm & floods", "</item>", "<item id=\"2\">", "</item>",
                      "</ticker>", "endDocument"}));
    EXPECT_EQ(parser.className(), "NSXMLParser");
}

TEST(XMLParser, TextMayArriveInSeveralRunsThatJoinInOrder) {
    std::string longText;
    // Long enough to need many runs: 10 lines of 7 bytes, 90 of 8, 900 of 9 and 1000 of 10 make
    // 18,890 bytes.
    for (int i = 0; i < 2000; ++i) longText += "line " + std::to_string(i) + "\n";
    struct Case {
        const char* name;
        std::string doc;
        std::string text;
    };
    // The last column is the text after decoding. For example &#x41; and &#66; give A and B, and
    // &#x20AC; gives the three UTF-8 bytes E2 82 AC. A CR LF pair and a lone CR both become one
    // LF, as XML requires.
    const Case cases[] = {
        {"entities", "<t>fish &amp; chips &lt;3&gt; &quot;hot&quot;</t>", "fish & chips <3> \"hot\""},
        {"character references", "<t>&#x41;&#66;C&#x20AC;</t>", "ABC\xE2\x82\xAC"},
        {"line breaks", "<t>" + longText + "</t>", longText},
        {"carriage returns normalised", "<t>a\r\nb\rc</t>", "a\nb\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = parseWith(c.doc);
        ASSERT_TRUE(run.ok);
        std::string joined;
        int runs = 0;
        for (const std::string& e : run.recorder->events) {
            if (e.rfind("text:", 0) == 0) {
                joined += e.substr(5);
                ++runs;
            }
        }
        EXPECT_EQ(joined, c.text);
        // More than one run is part of what is tested: a delegate that assigned its text instead
        // of appending would pass with short documents and lose data with these.
        EXPECT_GT(runs, 1) << "expected the text in more than one run";
    }
}

TEST(XMLParser, AttributesKeepDocumentOrder) {
    std::vector<std::pair<std::string, std::string>> seen;
    platform::Value dictionary;
    // A local class cannot capture the test's variables, so it forwards to a lambda that can.
    class Keeper : public XMLParserDelegate {
    public:
        std::function<void(const Attributes&)> onStart;
        void didStartElement(XMLParser&, const std::string&, const std::string&, const std::string&,
                             const Attributes& attributes) override {
            onStart(attributes);
        }
    };
    auto keeper = std::make_shared<Keeper>();
    // Copies outlive the event; the second element reuses the first one's slots.
    std::vector<XMLParserDelegate::Attributes> kept;
    keeper->onStart = [&](const XMLParserDelegate::Attributes& attributes) {
        kept.push_back(attributes);
        // The second element is only copied. The detailed checks below describe the first one.
        if (kept.size() > 1) return;
        // Values read by name before the attributes are walked.
        EXPECT_EQ(attributes.get("alpha"), "2");
        // get answers an empty string for a name that is absent as well as for one that is present
        // but empty, such as mid. find tells the two apart, because it returns null only for the
        // absent one.
        EXPECT_EQ(attributes.get("missing"), "");
        EXPECT_EQ(attributes.find("missing"), nullptr);
        // A prefix of an existing name must not match: lookup compares whole names.
        EXPECT_EQ(attributes.find("alph"), nullptr);
        ASSERT_NE(attributes.find("zeta"), nullptr);
        EXPECT_EQ(*attributes.find("zeta"), "1 < 2 & \"q\"");
        // Indexing counts from 0 in document order, and the prefix stays part of the name. The
        // prefix is undeclared, which is accepted because namespace processing is off.
        EXPECT_EQ(attributes[3], (XMLParserDelegate::Attributes::Entry{"xsi:type", "x"}));
        // Walks the list after reads by name, and one more read by name follows the conversion to
        // a dictionary: mixing the ways of access must not change what any of them returns.
        seen.assign(attributes.begin(), attributes.end());
        dictionary = attributes.dictionary();
        EXPECT_EQ(attributes.get("mid"), "");
    };
    XMLParser parser("<e zeta=\"1 &lt; 2 &amp; &quot;q&quot;\" alpha='2' mid=\"\" xsi:type=\"x\">"
                     "<f alpha='3' beta=\"b\"/></e>");
    parser.setDelegate(keeper);
    ASSERT_TRUE(parser.parse());
    const std::vector<std::pair<std::string, std::string>> first{
        {"zeta", "1 < 2 & \"q\""}, {"alpha", "2"}, {"mid", ""}, {"xsi:type", "x"}};
    EXPECT_EQ(seen, first);
    // Document order and not sorted order, which would put alpha first.
    EXPECT_EQ(dictionary.dictRef().keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "xsi:type"}));
    EXPECT_EQ(dictionary["alpha"], platform::Value("2"));
    ASSERT_EQ(kept.size(), 2u);
    // Compared after the second element has been parsed, so a copy that still shared storage with
    // the parser would show alpha as 3 here.
    EXPECT_EQ(std::vector(kept[0].begin(), kept[0].end()), first);
    EXPECT_EQ(kept[1].get("alpha"), "3");
    EXPECT_EQ(kept[1].find("zeta"), nullptr);
    EXPECT_EQ(std::vector(kept[1].begin(), kept[1].end()),
              (std::vector<std::pair<std::string, std::string>>{{"alpha", "3"}, {"beta", "b"}}));
}

TEST(XMLParser, NamespaceProcessingAndPrefixReporting) {
    // Declares a prefix on the root and a default namespace on a child, and puts a prefixed
    // attribute on that child, so nesting and both kinds of declaration are covered.
    const std::string doc =
        "<vmap:VMAP xmlns:vmap=\"urn:vmap\" version=\"1.0\">"
        "<vmap:AdBreak timeOffset=\"start\"/>"
        "<plain xmlns=\"urn:d\" vmap:kind=\"k\"/>"
        "</vmap:VMAP>";
    struct Case {
        bool processNamespaces;
        bool reportPrefixes;
        Events events;
    };
    // The two options act separately. Processing splits element names into local name, URI and
    // qualified name and removes the xmlns attributes, while vmap:kind keeps its prefix as
    // written. Reporting adds a map event before the start of the declaring element and an unmap
    // after its end, with an empty prefix for the default namespace.
    const Case cases[] = {
        {false, false,
         {"startDocument", "<vmap:VMAP xmlns:vmap=\"urn:vmap\" version=\"1.0\">",
          "<vmap:AdBreak timeOffset=\"start\">", "</vmap:AdBreak>", "<plain xmlns=\"urn:d\" vmap:kind=\"k\">",
          "</plain>", "</vmap:VMAP>", "endDocument"}},
        {false, true,
         {"startDocument", "map:vmap=urn:vmap", "<vmap:VMAP xmlns:vmap=\"urn:vmap\" version=\"1.0\">",
          "<vmap:AdBreak timeOffset=\"start\">", "</vmap:AdBreak>", "map:=urn:d",
          "<plain xmlns=\"urn:d\" vmap:kind=\"k\">", "</plain>", "unmap:", "</vmap:VMAP>", "unmap:vmap",
          "endDocument"}},
        {true, false,
         {"startDocument", "<VMAP [urn:vmap|vmap:VMAP] version=\"1.0\">",
          "<AdBreak [urn:vmap|vmap:AdBreak] timeOffset=\"start\">", "</AdBreak [urn:vmap|vmap:AdBreak]>",
          "<plain [urn:d|plain] vmap:kind=\"k\">", "</plain [urn:d|plain]>", "</VMAP [urn:vmap|vmap:VMAP]>",
          "endDocument"}},
        {true, true,
         {"startDocument", "map:vmap=urn:vmap", "<VMAP [urn:vmap|vmap:VMAP] version=\"1.0\">",
          "<AdBreak [urn:vmap|vmap:AdBreak] timeOffset=\"start\">", "</AdBreak [urn:vmap|vmap:AdBreak]>",
          "map:=urn:d", "<plain [urn:d|plain] vmap:kind=\"k\">", "</plain [urn:d|plain]>", "unmap:",
          "</VMAP [urn:vmap|vmap:VMAP]>", "unmap:vmap", "endDocument"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "namespaces " << c.processNamespaces << " prefixes " << c.reportPrefixes);
        Outcome run = parseWith(doc, [&](XMLParser& p) {
            p.setShouldProcessNamespaces(c.processNamespaces);
            p.setShouldReportNamespacePrefixes(c.reportPrefixes);
        });
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.recorder->events, c.events);
    }
}

TEST(XMLParser, AnUndeclaredPrefixFailsOnlyUnderNamespaceProcessing) {
    // Ad documents in the wild use xsi: without declaring it.
    const std::string doc = "<VAST version=\"2.0\" xsi:noNamespaceSchemaLocation=\"vast.xsd\"><Ad/></VAST>";
    Outcome off = parseWith(doc);
    EXPECT_TRUE(off.ok);
    // The first run leaves the option alone and succeeds, so processing is off unless asked for.
    Outcome on = parseWith(doc, [](XMLParser& p) { p.setShouldProcessNamespaces(true); });
    EXPECT_FALSE(on.ok);
    ASSERT_NE(on.parser->parserError(), nullptr);
    EXPECT_EQ(on.parser->parserError()->code(), platform::kXMLParserNamespaceDeclarationError);
}

TEST(XMLParser, CDATAReachesOnlyFoundCDATA) {
    const std::string doc =
        "<news>"
        "<item><headline><![CDATA[Big <b>news</b> & more]]></headline></item>"
        "<item><headline>\n  Plain &amp; simple\n</headline></item>"
        "<item><headline>before<![CDATA[inside]]>after</headline></item>"
        "</news>";

    Outcome run = parseWith(doc);
    ASSERT_TRUE(run.ok);
    // The third headline stays in three entries, because the CDATA in the middle separates the two
    // texts. Whitespace around the second one is kept as it stands.
    EXPECT_EQ(run.recorder->joined(),
              (Events{"startDocument", "<news>", "<item>", "<headline>", "cdata:Big <b>news</b> & more",
                      "</headline>", "</item>", "<item>", "<headline>", "text:\n  Plain & simple\n", "</headline>",
                      "</item>", "<item>", "<headline>", "text:before", "cdata:inside", "text:after",
                      "</headline>", "</item>", "</news>", "endDocument"}));

    // A delegate that only takes characters, as the breaking-news ticker does.
    class Headlines : public XMLParserDelegate {
    public:
        std::vector<std::string> headlines;
        // Besides choosing the text, the flag keeps back() from being called before any headline
        // exists.
        bool inHeadline = false;
        void didStartElement(XMLParser&, const std::string& name, const std::string&, const std::string&,
                             const Attributes&) override {
            if (name == "headline") {
                // Added at the start tag, so a headline without characters still takes its place
                // in the list: the first one holds only CDATA and remains "".
                headlines.emplace_back();
                inHeadline = true;
            }
        }
        void didEndElement(XMLParser&, const std::string&, const std::string&, const std::string&) override {
            inHeadline = false;
        }
        void foundCharacters(XMLParser&, const std::string& s) override {
            // Appends because one headline can arrive in several runs. In the third item that
            // gives "before" and then "after", with the CDATA between them missing.
            if (inHeadline) headlines.back() += s;
        }
    };
    auto headlines = std::make_shared<Headlines>();
    XMLParser parser(doc);
    parser.setDelegate(headlines);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(headlines->headlines, (std::vector<std::string>{"", "\n  Plain & simple\n", "beforeafter"}));
}

TEST(XMLParser, AbortInsideACallbackStopsAtOnce) {
    const std::string doc =
        "<root>\n"
        "  <a x=\"1\">text one\ntext two</a>\n"
        "  <empty/>\n"
        "  <c><![CDATA[data]]><!--note--></c>\n"
        "</root>";
    struct Case {
        const char* abortAt;  // the logged event whose callback aborts
        long line;
    };
    const Case cases[] = {
        {"startDocument", 1}, {"<a x=\"1\">", 2}, {"text:text one", 2}, {"</a>", 3},
        {"<empty>", 4},  // expat would still report the end of an empty element
        {"cdata:data", 5},    {"comment:note", 5},  {"</root>", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.abortAt);
        Outcome run = parseWith(doc, {}, [&](XMLParser& p, const std::string& e) {
            // Compares the complete logged line, so the run "text one" has to arrive apart from
            // the line break after it for that case to abort at all.
            if (e == c.abortAt) {
                p.abortParsing();
                p.abortParsing();  // a second call changes nothing
            }
        });
        EXPECT_FALSE(run.ok);
        const Events& events = run.recorder->events;
        // Guards the index below: with fewer than two entries the unsigned subtraction would wrap
        // around.
        ASSERT_GE(events.size(), 2u);
        // The error is last and the aborting event directly before it, so nothing was delivered in
        // between.
        EXPECT_EQ(events[events.size() - 2], c.abortAt) << "an event followed the abort";
        EXPECT_EQ(events.back(), "error:512");
        platform::ErrorPtr error = run.parser->parserError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), "NSXMLParserErrorDomain");
        EXPECT_EQ(error->code(), platform::kXMLParserDelegateAbortedParseError);
        EXPECT_NE(error->localizedDescription().find("aborted"), std::string::npos);
        // The position stays where the abort happened and can still be read after parse() has
        // returned.
        EXPECT_EQ(run.parser->lineNumber(), c.line);
    }

    // The document has been read by the time of its end: an abort there changes nothing.
    Outcome late = parseWith(doc, {}, [](XMLParser& p, const std::string& e) {
        if (e == "endDocument") p.abortParsing();
    });
    EXPECT_TRUE(late.ok);
    EXPECT_EQ(late.recorder->events.back(), "endDocument");

    // Outside a parse, abortParsing does nothing.
    XMLParser idle("<a/>");
    // The call must not be remembered either: the parse that follows has to run to its end.
    idle.abortParsing();
    EXPECT_TRUE(idle.parse());
}

// Documents read in turn on one thread: each reads as if it were the first,
// whatever the one before declared, failed on or was encoded in.
TEST(XMLParser, DocumentsReadInTurnStartFromNothing) {
    struct Step {
        const char* name;
        std::string doc;
        bool namespaces;
        Events events;
    };
    const std::string undeclared = "error:" + std::to_string(platform::kXMLParserUndeclaredEntityError);
    const std::string premature = "error:" + std::to_string(platform::kXMLParserPrematureDocumentEndError);
    // The order of the steps matters. Each pair leaves something behind that would spoil the next
    // document: an entity declaration before a use without one, an unclosed root, namespaces on
    // before off, and Latin-1 before UTF-8. The single byte E9 in Latin-1 comes out as C3 A9, the
    // same text as in the step after it.
    const Step steps[] = {
        {"declares an entity", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false,
         {"startDocument", "<a>", "text:x", "</a>", "endDocument"}},
        {"uses it undeclared", "<a>&e;</a>", false, {"startDocument", "<a>", undeclared}},
        {"stops inside its root", "<a><b>", false, {"startDocument", "<a>", "<b>", premature}},
        {"with namespaces", "<p:a xmlns:p=\"urn:p\"/>", true,
         {"startDocument", "<a [urn:p|p:a]>", "</a [urn:p|p:a]>", "endDocument"}},
        {"without them", "<p:a xmlns:p=\"urn:p\"/>", false,
         {"startDocument", "<p:a xmlns:p=\"urn:p\">", "</p:a>", "endDocument"}},
        {"in Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", false,
         {"startDocument", "<a>", "text:\xC3\xA9", "</a>", "endDocument"}},
        {"in UTF-8", "<a>\xC3\xA9</a>", false, {"startDocument", "<a>", "text:\xC3\xA9", "</a>", "endDocument"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Outcome run = parseWith(step.doc, [&](XMLParser& p) { p.setShouldProcessNamespaces(step.namespaces); });
        // A log ends in endDocument only when the parse succeeds, so the expected result follows
        // from the table.
        EXPECT_EQ(run.ok, step.events.back() == "endDocument");
        EXPECT_EQ(run.recorder->events, step.events);
    }
}

TEST(XMLParser, MalformedDocumentsFailOnceWithTheirCode) {
    struct Case {
        const char* name;
        std::string doc;
        long long code;
    };
    // A document without any root element counts as empty, even when it holds whitespace or a
    // comment. Once the root has been opened, running out of input is a premature end instead.
    const Case cases[] = {
        {"empty data", "", platform::kXMLParserEmptyDocumentError},
        {"only whitespace", " \n\t", platform::kXMLParserEmptyDocumentError},
        {"only a comment", "<!-- nothing -->", platform::kXMLParserEmptyDocumentError},
        {"truncated in the root", "<a><b></b>", platform::kXMLParserPrematureDocumentEndError},
        {"truncated in a tag", "<a><b att=\"1", platform::kXMLParserPrematureDocumentEndError},
        {"mismatched tag", "<a><b></a>", platform::kXMLParserTagNameMismatchError},
        {"control character", std::string("<a>\x01</a>"), platform::kXMLParserInvalidCharacterError},
        {"invalid UTF-8", "<a>\xFF\xFE</a>", platform::kXMLParserInvalidCharacterError},
        {"not XML", "{\"json\": true}", platform::kXMLParserInvalidCharacterError},
        {"undeclared entity", "<a>&bogus;</a>", platform::kXMLParserUndeclaredEntityError},
        {"bad character reference", "<a>&#0;</a>", platform::kXMLParserInvalidCharacterRefError},
        {"second root", "<a/><b/>", platform::kXMLParserExtraContentError},
        {"repeated attribute", "<a x=\"1\" x=\"2\"/>", platform::kXMLParserAttributeRedefinedError},
        {"unclosed CDATA", "<a><![CDATA[x</a>", platform::kXMLParserCDATANotFinishedError},
        {"late XML declaration", "<a><?xml version=\"1.0\"?></a>", platform::kXMLParserMisplacedXMLDeclarationError},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>",
         platform::kXMLParserUnknownEncodingError},
        {"recursive entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", platform::kXMLParserEntityRefLoopError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = parseWith(c.doc);
        EXPECT_FALSE(run.ok);
        const Events& events = run.recorder->events;
        ASSERT_FALSE(events.empty());
        // Events before the fault may already have been delivered, as the elements of the
        // truncated documents are, so only the last entry is compared.
        EXPECT_EQ(events.back(), "error:" + std::to_string(c.code));
        auto isError = [](const std::string& e) { return e.rfind("error:", 0) == 0; };
        // The error is reported once, and the document is not reported as ended after it.
        EXPECT_EQ(std::count_if(events.begin(), events.end(), isError), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "endDocument"), 0);
        platform::ErrorPtr error = run.parser->parserError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->domain(), platform::kXMLParserErrorDomain);
        EXPECT_EQ(error->code(), c.code);
        // Lines and columns count from 1, and that holds even for empty data, where nothing was
        // read.
        EXPECT_GE(run.parser->lineNumber(), 1);
        EXPECT_GE(run.parser->columnNumber(), 1);
    }
    // Empty data has no document to start.
    EXPECT_EQ(parseWith("").recorder->events, (Events{"error:4"}));
}

TEST(XMLParser, ErrorCarriesTheLineAndColumnOfTheFault) {
    // Taken inside the error callback and compared with the values after the parse: a delegate
    // must already see the place of the fault.
    long lineInCallback = 0;
    long columnInCallback = 0;
    Outcome run = parseWith("<a>\n  <b>\n    text\n  </c>\n</a>", {}, [&](XMLParser& p, const std::string& e) {
        if (e.rfind("error:", 0) == 0) {
            lineInCallback = p.lineNumber();
            columnInCallback = p.columnNumber();
        }
    });
    EXPECT_FALSE(run.ok);
    platform::ErrorPtr error = run.parser->parserError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code(), platform::kXMLParserTagNameMismatchError);
    // The fault is in "  </c>" on the fourth line. After two spaces the bracket is column 3, the
    // slash 4 and the name 5.
    EXPECT_EQ(run.parser->lineNumber(), 4);
    // expat points at the name in the end tag.
    EXPECT_EQ(run.parser->columnNumber(), 5);
    EXPECT_EQ(lineInCallback, 4);
    EXPECT_EQ(columnInCallback, 5);
    // The description joins the bare message with the position, and userInfo carries the three
    // parts separately.
    EXPECT_EQ(error->localizedDescription(), "mismatched tag (line 4, column 5)");
    EXPECT_EQ(error->userInfo()[platform::kXMLParserErrorLineNumberKey], platform::Value(4));
    EXPECT_EQ(error->userInfo()[platform::kXMLParserErrorColumnKey], platform::Value(5));
    EXPECT_EQ(error->userInfo()[platform::kXMLParserErrorMessageKey], platform::Value("mismatched tag"));
}

TEST(XMLParser, PositionDuringCallbacksIsThatOfTheEvent) {
    std::map<std::string, std::pair<long, long>> positions;
    Outcome run = parseWith("<a>\n  <b>\n    <c/>\n  </b>\n</a>", {}, [&](XMLParser& p, const std::string& e) {
        // Later events with the same text overwrite earlier ones. The three looked up below occur
        // once in the document.
        positions[e] = {p.lineNumber(), p.columnNumber()};
    });
    ASSERT_TRUE(run.ok);
    // Positions are those of the opening bracket: c follows four spaces and so is at column 5, and
    // the end of b follows two and is at column 3. A mismatched end tag, by contrast, is reported
    // at its name.
    EXPECT_EQ(positions["<a>"], std::make_pair(1L, 1L));
    EXPECT_EQ(positions["<c>"], std::make_pair(3L, 5L));
    EXPECT_EQ(positions["</b>"], std::make_pair(4L, 3L));
}

TEST(XMLParser, AfterAReadDocumentThePositionIsItsEnd) {
    struct Case {
        const char* doc;
        bool namespaces;
        long line;
        long column;
    };
    // The position is one past the last character. In the second document 3 + 3 + 4 = 10
    // characters give column 11, where counting bytes would give 13. In the third a CR LF pair
    // counts as one line break and two trailing spaces lead to column 3. In the fourth 43
    // characters of declaration and 8 of content give 52.
    const Case cases[] = {
        {"<a>\n  <b/>\n</a>\n", false, 4, 1},
        {"<a>\xc3\xa9t\xc3\xa9</a>", false, 1, 11},  // characters, not bytes
        {"<x:a xmlns:x=\"u\">\r\n<x:b/></x:a>\r\n  ", true, 3, 3},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>", false, 1, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        std::pair<long, long> atEnd;
        Outcome run = parseWith(
            c.doc, [&](XMLParser& p) { p.setShouldProcessNamespaces(c.namespaces); },
            [&](XMLParser& p, const std::string& e) {
                // Read during the event as well, since the end position has to be in place by the
                // time endDocument is delivered.
                if (e == "endDocument") atEnd = {p.lineNumber(), p.columnNumber()};
            });
        ASSERT_TRUE(run.ok);
        // Flipping the option on a finished parser must not disturb the position checked below.
        run.parser->setShouldProcessNamespaces(!c.namespaces);  // read when the next parse starts
        EXPECT_EQ(atEnd, std::make_pair(c.line, c.column));
        EXPECT_EQ(run.parser->lineNumber(), c.line);
        EXPECT_EQ(run.parser->columnNumber(), c.column);
    }
}

namespace {

// A loopback port that accepts connections into its backlog but never
// answers: a parser that tried to fetch from it would leave a connection.
class ListeningSocket {
public:
    ListeningSocket() {
        // Non-blocking, so that wasContacted() returns at once when nobody has connected instead
        // of hanging the test.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // The zeroed port asks the system for a free one, which lets tests run side by side
        // without agreeing on a number.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Throws rather than carrying on, because a socket that does not listen could not notice a
        // connection and the test would pass for the wrong reason.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 16) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        // Passed in as the size of the buffer, and used to read back which port the system chose.
        // The port arrives in network byte order, hence ntohs.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ListeningSocket() { ::close(fd_); }
    int port() const { return port_; }
    // Takes a waiting connection off the backlog, so a later call reports only newer ones. A call
    // after every document therefore points at the document that caused the connection.
    bool wasContacted() const {
        int connection = ::accept(fd_, nullptr, nullptr);
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace

TEST(XMLParser, ExternalEntitiesAreNeverLoaded) {
    ztr::test::TempDir dir;
    const std::string secretPath = dir.file("secret.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before any parse could look at it.
    std::ofstream(secretPath) << "TOP-SECRET-CONTENT";
    ListeningSocket server;
    const std::string http = "http://127.0.0.1:" + std::to_string(server.port());

    // Covers general and parameter entities, an external DTD and an attribute value, over file and
    // HTTP. The checks after the loop pick documents 0 and 8 by index, so new entries belong at
    // the end.
    const std::string docs[] = {
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secretPath + "\">]><r>before&e;after</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secretPath + "\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + http + "/entity\">]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY e PUBLIC \"-//X//Y\" \"" + http + "/public\">]><r>&e;</r>",
        "<!DOCTYPE r SYSTEM \"" + http + "/external.dtd\"><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + http + "/parameter\"> %p;]><r>&e;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + secretPath + "\"> %p;]><r/>",
        "<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secretPath + "\">]><r a=\"&e;\"/>",
    };
    // Asking for external entities to be resolved must make no difference: the same checks hold
    // with the option on.
    for (bool resolve : {false, true}) {
        for (const std::string& doc : docs) {
            SCOPED_TRACE(testing::Message() << "resolve " << resolve << ": " << doc);
            Outcome run = parseWith(doc, [&](XMLParser& p) { p.setShouldResolveExternalEntities(resolve); });
            for (const std::string& e : run.recorder->events) {
                EXPECT_EQ(e.find("TOP-SECRET"), std::string::npos);
                // The account line for root in the passwd file starts this way, so its content
                // would be recognised if it got in.
                EXPECT_EQ(e.find("root:"), std::string::npos);
            }
            // Some of these documents parse and others fail, and either is accepted here. A
            // failure has to reach the delegate with the same code that the parser keeps.
            if (!run.ok) {
                ASSERT_NE(run.parser->parserError(), nullptr);
                EXPECT_EQ(run.recorder->events.back(), "error:" + std::to_string(run.parser->parserError()->code()));
            }
            EXPECT_FALSE(server.wasContacted());
        }
    }

    // The reference itself is dropped, the text around it kept.
    Outcome first = parseWith(docs[0]);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.recorder->joined(), (Events{"startDocument", "<r>", "text:beforeafter", "</r>", "endDocument"}));
    // An external entity in an attribute value is an error, not an empty value.
    Outcome attribute = parseWith(docs[8]);
    EXPECT_FALSE(attribute.ok);
    EXPECT_EQ(attribute.parser->parserError()->code(), platform::kXMLParserEntityIsExternalError);

    // Entities declared in the document itself are expanded.
    Outcome internal = parseWith("<!DOCTYPE r [<!ENTITY who \"world\"><!ENTITY greeting \"hello &who;\">]>"
                             "<r by=\"&who;\">&greeting;!</r>");
    // Expansion is nested: greeting becomes "hello &who;", then "hello world", and the exclamation
    // mark comes from the document. The attribute uses the same entity.
    EXPECT_TRUE(internal.ok);
    EXPECT_EQ(internal.recorder->joined(),
              (Events{"startDocument", "<r by=\"world\">", "text:hello world!", "</r>", "endDocument"}));
}

TEST(XMLParser, EntityExpansionAttacksAreRejected) {
    std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Ten copies of three bytes make 30, and every further level multiplies by ten, so lol9 would
    // reach a thousand million copies, or 3 GB, from a document of a few hundred bytes per level
    // at most.
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        std::string previous = "&lol" + std::to_string(i - 1) + ";";
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += previous;
        laughs += "\">";
    }
    laughs += "]><lolz>&lol9;</lolz>";

    // One large entity referenced many times grows quadratically instead.
    std::string quadratic = "<!DOCTYPE q [<!ENTITY big \"" + std::string(50000, 'x') + "\">]><q>";
    // 20,000 references to 50,000 bytes would expand to 1 GB from about 150 KB, without any
    // nesting, so a limit on depth alone would not stop it.
    for (int i = 0; i < 20000; ++i) quadratic += "&big;";
    quadratic += "</q>";

    // Counts the text instead of keeping it, so the test needs little memory however much arrives
    // before the parser stops.
    class Counter : public XMLParserDelegate {
    public:
        std::size_t bytes = 0;
        platform::ErrorPtr error;
        void foundCharacters(XMLParser&, const std::string& s) override { bytes += s.size(); }
        void parseErrorOccurred(XMLParser&, platform::ErrorPtr e) override { error = e; }
    };
    for (const std::string* doc : {&laughs, &quadratic}) {
        auto counter = std::make_shared<Counter>();
        XMLParser parser(*doc);
        parser.setDelegate(counter);
        EXPECT_FALSE(parser.parse());
        ASSERT_NE(counter->error, nullptr);
        // The same code as for an entity that refers to itself, although neither document contains
        // a loop.
        EXPECT_EQ(counter->error->code(), platform::kXMLParserEntityRefLoopError);
        // Stopped long before the gigabytes the documents would expand to.
        EXPECT_LT(counter->bytes, std::size_t{200} << 20);
    }
}

TEST(XMLParser, EncodingsAreDeliveredAsUTF8) {
    // Writes the low byte first and then a zero, so an opening bracket becomes 3C 00. The byte
    // order mark is optional here, because one case relies on the declaration without it.
    auto utf16le = [](const std::string& ascii, bool bom) {
        std::string out = bom ? "\xFF\xFE" : "";
        for (char ch : ascii) {
            out += ch == '#' ? '\xE9' : ch;  // '#' stands for U+00E9
            // Appended as a character: a string literal holding only a zero byte would count as
            // empty and add nothing.
            out += '\0';
        }
        return out;
    };
    // The mirror image: zero byte first, after the mark FE FF.
    auto utf16be = [](const std::string& ascii) {
        std::string out = "\xFE\xFF";
        for (char ch : ascii) {
            out += '\0';
            out += ch == '#' ? '\xE9' : ch;
        }
        return out;
    };
    struct Case {
        const char* name;
        std::string doc;
    };
    // In the declared case without a mark, "UTF-16" does not say which byte comes first, so the
    // parser has to find that out from the opening bytes.
    const Case cases[] = {
        {"UTF-8", "<t a=\"caf\xC3\xA9\">caf\xC3\xA9</t>"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<t a=\"caf\xC3\xA9\">caf\xC3\xA9</t>"},
        {"UTF-16LE with BOM", utf16le("<t a=\"caf#\">caf#</t>", true)},
        {"UTF-16BE with BOM", utf16be("<t a=\"caf#\">caf#</t>")},
        {"UTF-16LE declared", utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><t a=\"caf#\">caf#</t>", false)},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t a=\"caf\xE9\">caf\xE9</t>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome run = parseWith(c.doc);
        EXPECT_TRUE(run.ok);
        // One expectation serves all cases: the attribute and the text come out in the same UTF-8
        // bytes, and no byte order mark shows up as text.
        EXPECT_EQ(run.recorder->joined(), (Events{"startDocument", "<t a=\"caf\xC3\xA9\">", "text:caf\xC3\xA9",
                                                  "</t>", "endDocument"}));
    }
}

TEST(XMLParser, ADelegateReleasedDuringAParseGetsNoMoreEvents) {
    const std::string doc = "<a><b>text</b><c/></a>";

    // The owner lets its delegate go from inside a callback.
    std::vector<std::string> log;
    // Logs to an outside list, because the recorder is gone before the check reads it.
    auto owned = std::make_shared<Recorder>(&log);
    owned->hook = [&](XMLParser&, const std::string& e) {
        if (e == "<b>") owned.reset();
    };
    XMLParser parser(doc);
    parser.setDelegate(owned);
    EXPECT_TRUE(parser.parse());
    // Nothing follows "destroyed", so losing the delegate silences the events, while parse() still
    // reads on to the end and succeeds.
    EXPECT_EQ(log, (Events{"startDocument", "<a>", "<b>", "destroyed"}));
    EXPECT_EQ(parser.delegate(), nullptr);

    // A delegate gone before the parse: the document is still read.
    XMLParser orphan(doc);
    // The only reference is a temporary that ends with this statement, so no delegate is left when
    // parse() starts.
    orphan.setDelegate(std::make_shared<Recorder>());
    EXPECT_TRUE(orphan.parse());

    // A delegate set during a parse takes over from the next event.
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    first->hook = [&](XMLParser& p, const std::string& e) {
        if (e == "<b>") p.setDelegate(second);
    };
    XMLParser switching(doc);
    switching.setDelegate(first);
    EXPECT_TRUE(switching.parse());
    // The event that swaps the delegates belongs to the first one, and the text right after it
    // already goes to the second.
    EXPECT_EQ(first->events, (Events{"startDocument", "<a>", "<b>"}));
    EXPECT_EQ(second->events, (Events{"text:text", "</b>", "<c>", "</c>", "</a>", "endDocument"}));

    // The delegate drops the last reference to the parser itself.
    auto dropper = std::make_shared<Recorder>();
    auto held = std::make_shared<XMLParser>(doc);
    dropper->hook = [&](XMLParser&, const std::string& e) {
        // Drops the last outside reference in the middle of the parse, so the parser has to stay
        // alive by itself until parse() is done.
        if (e == "<b>") held.reset();
    };
    held->setDelegate(dropper);
    // Taken beforehand because held is empty by the time parse() returns. The pointer must not be
    // used after that call.
    XMLParser* raw = held.get();
    EXPECT_TRUE(raw->parse());
    EXPECT_EQ(dropper->events.back(), "endDocument");
}

TEST(XMLParser, OneDelegateServesSeveralParsersInTurnAndNested) {
    auto shared = std::make_shared<Recorder>();
    XMLParser outer("<root><include/></root>");
    XMLParser inner("<x/>");
    XMLParser later("<y/>");
    shared->labels = {{&outer, "A"}, {&inner, "B"}, {&later, "C"}};
    shared->hook = [&](XMLParser& p, const std::string& e) {
        // Hooks receive the line with its label, so this matches the outer parser alone.
        if (e == "A:<include>") {
            // Runs the inner parser to its end within the callback, so its whole log falls between
            // the start and the end of include.
            EXPECT_TRUE(inner.parse());
        }
        if (e == "A:<root>") {
            // The refused call returns false, adds nothing to the log and leaves the run in
            // progress intact, as the list below shows.
            EXPECT_FALSE(p.parse()) << "a parser cannot be run from its own callback";
        }
    };
    for (XMLParser* p : {&outer, &inner, &later}) p->setDelegate(shared);
    EXPECT_TRUE(outer.parse());
    EXPECT_TRUE(later.parse());
    EXPECT_EQ(shared->events,
              (Events{"A:startDocument", "A:<root>", "A:<include>", "B:startDocument", "B:<x>", "B:</x>",
                      "B:endDocument", "A:</include>", "A:</root>", "A:endDocument", "C:startDocument", "C:<y>",
                      "C:</y>", "C:endDocument"}));

    // Each parse reads the document again from its start.
    shared->events.clear();
    EXPECT_TRUE(later.parse());
    EXPECT_EQ(shared->events, (Events{"C:startDocument", "C:<y>", "C:</y>", "C:endDocument"}));
}

TEST(XMLParser, AnExceptionFromTheDelegateLeavesParse) {
    class Thrower : public XMLParserDelegate {
    public:
        // Lets the same delegate fail in the first parse and behave in the second.
        bool armed = true;
        int ends = 0;
        void didStartElement(XMLParser&, const std::string& name, const std::string&, const std::string&,
                             const Attributes&) override {
            if (armed && name == "b") throw std::runtime_error("bad feed");
        }
        void parserDidEndDocument(XMLParser&) override { ++ends; }
    };
    auto thrower = std::make_shared<Thrower>();
    XMLParser parser("<a><b/><c/></a>");
    parser.setDelegate(thrower);
    EXPECT_THROW(parser.parse(), std::runtime_error);
    // A parse left by an exception does not report the end of its document.
    EXPECT_EQ(thrower->ends, 0);
    thrower->armed = false;
    // The parser must not be left marked as running, since it refuses a parse from within its own
    // callback. The second attempt starts again from the beginning.
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(thrower->ends, 1);
}
