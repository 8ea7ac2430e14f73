// XMLParser against bare expat over the same generated document (about 1.5 MB
// of feed-like items: attributes, text with entity references, CDATA).
// Goal: XMLParser with a delegate that touches every event within 1.5x of
// expat with handlers that touch the same data.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/xml/XMLParser.h"

namespace {

const std::string& document() {
    static const std::string doc = [] {
        std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns:media=\"urn:media\" version=\"2\">\n";
        for (int i = 0; d.size() < 1'500'000; ++i) {
            std::string n = std::to_string(i);
            d += "  <item id=\"" + n + "\" type=\"story\" updated=\"2024-05-0" + std::to_string(i % 9 + 1) +
                 "T10:00:00Z\" section=\"news\">\n"
                 "    <title>Headline number " + n + " &amp; a follow-up</title>\n"
                 "    <link href=\"https://www.example.com/stories/" + n + "\"/>\n"
                 "    <media:content url=\"https://cdn.example.com/img/" + n +
                 ".jpg\" width=\"640\" height=\"360\" medium=\"image\"/>\n"
                 "    <summary>A short summary of the story, with a few words more to make it read like "
                 "one.</summary>\n";
            if (i % 4 == 0) d += "    <body><![CDATA[<p>Some <b>styled</b> text for story " + n + "</p>]]></body>\n";
            d += "  </item>\n";
        }
        d += "</feed>\n";
        return d;
    }();
    return doc;
}

// Touches every event the way a real delegate would at least: names,
// attributes and text are read.
class TouchingDelegate : public platform::XMLParserDelegate {
public:
    std::size_t total = 0;
    void parserDidStartDocument(platform::XMLParser&) override { ++total; }
    void parserDidEndDocument(platform::XMLParser&) override { ++total; }
    void didStartElement(platform::XMLParser&, const std::string& name, const std::string& uri,
                         const std::string& qname, const Attributes& attributes) override {
        total += name.size() + uri.size() + qname.size();
        for (const auto& [key, value] : attributes) total += key.size() + value.size();
    }
    void didEndElement(platform::XMLParser&, const std::string& name, const std::string&,
                       const std::string&) override {
        total += name.size();
    }
    void foundCharacters(platform::XMLParser&, const std::string& text) override { total += text.size(); }
    void foundCDATA(platform::XMLParser&, const std::string& block) override { total += block.size(); }
};

void BM_XMLParser(benchmark::State& state) {
    const std::string& doc = document();
    auto delegate = std::make_shared<TouchingDelegate>();
    platform::XMLParser parser(doc);
    parser.setDelegate(delegate);
    for (auto _ : state) {
        bool ok = parser.parse();
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(delegate->total);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_XMLParser)->Unit(benchmark::kMillisecond);

// Bare expat, handlers reading the same data.
struct ExpatTotals {
    std::size_t total = 0;
};

void XMLCALL expatStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* t = static_cast<ExpatTotals*>(data);
    t->total += std::strlen(name);
    for (const XML_Char** a = attributes; *a; a += 2) t->total += std::strlen(a[0]) + std::strlen(a[1]);
}
void XMLCALL expatEnd(void* data, const XML_Char* name) { static_cast<ExpatTotals*>(data)->total += std::strlen(name); }
void XMLCALL expatText(void* data, const XML_Char*, int length) {
    static_cast<ExpatTotals*>(data)->total += static_cast<std::size_t>(length);
}
void XMLCALL expatCdataStart(void* data) { ++static_cast<ExpatTotals*>(data)->total; }
void XMLCALL expatCdataEnd(void* data) { ++static_cast<ExpatTotals*>(data)->total; }

void BM_BareExpat(benchmark::State& state) {
    const std::string& doc = document();
    ExpatTotals totals;
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetUserData(p, &totals);
        XML_SetElementHandler(p, expatStart, expatEnd);
        XML_SetCharacterDataHandler(p, expatText);
        XML_SetCdataSectionHandler(p, expatCdataStart, expatCdataEnd);
        XML_Status status = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        XML_ParserFree(p);
        if (status != XML_STATUS_OK) state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(totals.total);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);

// Bare expat with no handlers at all: the floor.
void BM_BareExpatNoHandlers(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_Status status = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        XML_ParserFree(p);
        if (status != XML_STATUS_OK) state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_BareExpatNoHandlers)->Unit(benchmark::kMillisecond);

}  // namespace
