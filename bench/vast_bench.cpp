// A VAST document (about 6 KB: an inline ad with a linear and a companion
// creative, fifteen trackers, four media files, URLs in CDATA as ad servers
// write them) parsed into its records, against a bare expat pass over the
// same bytes. Goal: parse + records within 1.5x of the bare pass, per document.
//
// And a document whose Creatives, MediaFiles and TrackingEvents lists nest
// 1,000 to 8,000 deep (under 4 MiB at 8,000, what an ad answer may hold).
// Goal: each doubling of the nesting about doubles the time (8,000 against
// 1,000 near 8, well under 64), so one answer cannot tie up a parse.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstring>
#include <memory>
#include <string>

#include "QOLMVASTAd.h"
#include "operations/QOLMVASTParser.h"
#include "operations/QOLMXMLParserDelegate.h"
#include "platform/xml/XMLParser.h"

namespace {

const std::string& vastBenchDocument() {
    static const std::string doc = [] {
        auto url = [](const std::string& path) {
            return "<![CDATA[https://track.adserver.example/v1/" + path +
                   "?cb=[CACHEBUSTING]&campaign=88231&placement=5521]]>";
        };
        std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VAST version=\"3.0\">\n <Ad id=\"778812\">\n"
                        "  <InLine>\n   <AdSystem version=\"4.2\">Example Ad Server</AdSystem>\n"
                        "   <AdTitle>Spring &amp; Summer Collection 30s</AdTitle>\n"
                        "   <Description><![CDATA[A thirty second spot for the new collection.]]></Description>\n"
                        "   <Error>" + url("error") + "</Error>\n";
        for (int i = 0; i < 3; ++i) d += "   <Impression id=\"i" + std::to_string(i) + "\">" + url("imp/" + std::to_string(i)) + "</Impression>\n";
        d += "   <Creatives>\n    <Creative id=\"c1\" sequence=\"1\" adId=\"778812\">\n     <Linear>\n"
             "      <Duration>00:00:30.000</Duration>\n      <TrackingEvents>\n";
        for (const char* e : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "mute", "unmute",
                              "rewind", "pause", "resume", "fullscreen", "creativeView", "exitFullscreen",
                              "acceptInvitationLinear", "closeLinear"})
            d += "       <Tracking event=\"" + std::string(e) + "\">" + url(std::string("event/") + e) + "</Tracking>\n";
        d += "      </TrackingEvents>\n      <VideoClicks>\n"
             "       <ClickThrough><![CDATA[https://advertiser.example/landing?src=vast]]></ClickThrough>\n"
             "       <ClickTracking>" + url("click") + "</ClickTracking>\n      </VideoClicks>\n      <MediaFiles>\n";
        const int bitrates[] = {400, 800, 1500, 3000};
        for (int b : bitrates)
            d += "       <MediaFile id=\"m" + std::to_string(b) + "\" delivery=\"progressive\" type=\"video/mp4\" width=\"1280\" "
                 "height=\"720\" bitrate=\"" + std::to_string(b) + "\" scalable=\"true\" maintainAspectRatio=\"true\">"
                 "<![CDATA[https://cdn.adserver.example/media/778812/spot_" + std::to_string(b) + "k.mp4]]></MediaFile>\n";
        d += "      </MediaFiles>\n     </Linear>\n    </Creative>\n"
             "    <Creative id=\"c2\" sequence=\"1\">\n     <CompanionAds>\n"
             "      <Companion width=\"300\" height=\"250\">\n"
             "       <StaticResource creativeType=\"image/jpeg\"><![CDATA[https://cdn.adserver.example/img/778812.jpg]]></StaticResource>\n"
             "       <TrackingEvents><Tracking event=\"creativeView\">" + url("companion/view") + "</Tracking></TrackingEvents>\n"
             "       <CompanionClickThrough><![CDATA[https://advertiser.example/companion]]></CompanionClickThrough>\n"
             "      </Companion>\n     </CompanionAds>\n    </Creative>\n   </Creatives>\n"
             "   <Extensions><Extension type=\"waterfall\"><Detail index=\"0\">first</Detail></Extension></Extensions>\n"
             "  </InLine>\n </Ad>\n</VAST>\n";
        return d;
    }();
    return doc;
}

class VASTBenchResult : public QOLMXMLParserDelegate {
public:
    void didCompleteWithContentDictionary(QOLMXMLParser&, const platform::Value& c) override { content = c; }
    void didAbortWithError(QOLMXMLParser&, const platform::ErrorPtr& e) override { error = e; }
    platform::Value content;
    platform::ErrorPtr error;
};

// One parser per document, as each fetch operation makes one.
void runVASTParse(benchmark::State& state, const std::string& doc) {
    auto result = std::make_shared<VASTBenchResult>();
    std::size_t creatives = 0;
    for (auto _ : state) {
        auto parser = std::make_shared<QOLMVASTParser>();
        parser->setParserDelegate(result);
        parser->parseData(doc);
        auto ad = result->error ? nullptr : result->content["VASTDoc"][0].objectAs<QOLMVASTAd>();
        if (!ad || ad->creatives().empty()) {
            state.SkipWithError("no ad");
            break;
        }
        creatives += ad->creatives().size();
    }
    benchmark::DoNotOptimize(creatives);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
    state.counters["doc_bytes"] = static_cast<double>(doc.size());
}

void BM_VASTParseAndRecords(benchmark::State& state) { runVASTParse(state, vastBenchDocument()); }
BENCHMARK(BM_VASTParseAndRecords)->Unit(benchmark::kMicrosecond);

// Each level holds an item, the next level, then another item.
std::string vastBenchNestedDocument(int depth) {
    auto nest = [depth](const std::string& open, const std::string& close, auto item, const std::string& core) {
        std::string head, tail;
        for (int k = 0; k < depth; ++k) {
            head += open + item("a" + std::to_string(k));
            tail = item("b" + std::to_string(k)) + close + tail;
        }
        return head + core + tail;
    };
    auto tracker = [](const std::string& name) {
        return "<Tracking event=\"start\">https://track.adserver.example/v1/" + name + "</Tracking>";
    };
    auto mediaFile = [](const std::string& name) {
        return "<MediaFile id=\"" + name + "\">https://cdn.adserver.example/" + name + ".mp4</MediaFile>";
    };
    std::string innermost = "<Creative id=\"inner\"><Linear>" +
                            nest("<TrackingEvents>", "</TrackingEvents>", tracker, "") +
                            nest("<MediaFiles>", "</MediaFiles>", mediaFile, "") + "</Linear></Creative>";
    auto creative = [](const std::string& name) { return "<Creative id=\"" + name + "\"></Creative>"; };
    return "<VAST version=\"3.0\"><Ad id=\"1\"><InLine>" + nest("<Creatives>", "</Creatives>", creative, innermost) +
           "</InLine></Ad></VAST>";
}

void BM_VASTNestedLists(benchmark::State& state) {
    runVASTParse(state, vastBenchNestedDocument(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_VASTNestedLists)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

struct VASTBenchExpatTotals {
    std::size_t total = 0;
};

void XMLCALL vastBenchExpatStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* t = static_cast<VASTBenchExpatTotals*>(data);
    t->total += std::strlen(name);
    for (const XML_Char** a = attributes; *a; a += 2) t->total += std::strlen(a[0]) + std::strlen(a[1]);
}
void XMLCALL vastBenchExpatEnd(void* data, const XML_Char* name) {
    static_cast<VASTBenchExpatTotals*>(data)->total += std::strlen(name);
}
void XMLCALL vastBenchExpatText(void* data, const XML_Char*, int length) {
    static_cast<VASTBenchExpatTotals*>(data)->total += static_cast<std::size_t>(length);
}

// Bare expat with handlers that read names, attributes and text.
void BM_VASTBareExpat(benchmark::State& state) {
    const std::string& doc = vastBenchDocument();
    VASTBenchExpatTotals totals;
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetUserData(p, &totals);
        XML_SetElementHandler(p, vastBenchExpatStart, vastBenchExpatEnd);
        XML_SetCharacterDataHandler(p, vastBenchExpatText);
        XML_Status status = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        XML_ParserFree(p);
        if (status != XML_STATUS_OK) state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(totals.total);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_VASTBareExpat)->Unit(benchmark::kMicrosecond);

// No handlers at all: the floor.
void BM_VASTBareExpatNoHandlers(benchmark::State& state) {
    const std::string& doc = vastBenchDocument();
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_Status status = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        XML_ParserFree(p);
        if (status != XML_STATUS_OK) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_VASTBareExpatNoHandlers)->Unit(benchmark::kMicrosecond);

// The platform parser with a delegate that does nothing, over the document's
// bytes in place as the framework's parsers read them: the floor of any parser
// built on it (copies of names and text for each event).
struct VASTBenchNoOpDelegate : platform::XMLParserDelegate {};

void BM_VASTPlatformParserFloor(benchmark::State& state) {
    const std::string& doc = vastBenchDocument();
    auto delegate = std::make_shared<VASTBenchNoOpDelegate>();
    for (auto _ : state) {
        platform::XMLParser parser(platform::XMLBorrowedBytes{doc});
        parser.setDelegate(delegate);
        if (!parser.parse()) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_VASTPlatformParserFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
