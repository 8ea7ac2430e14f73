// The platform XML parser with a delegate that takes every event, once
// without and once with namespace processing (the app and the framework use both).
#include "fuzz/FuzzSupport.h"
#include "platform/xml/XMLParser.h"

namespace {

// Touches every argument, so that a dangling buffer shows under the sanitizers.
class XMLFuzzDelegate : public platform::XMLParserDelegate {
public:
    // Running total of the sizes and events received. Adding to it is what forces each argument to
    // be read, and didStartElement also uses it as a limit.
    std::size_t seen = 0;

    // The comparison adds 1 or 0, and makes the parser answer a line query before any element has
    // arrived.
    void parserDidStartDocument(platform::XMLParser& parser) override { seen += parser.lineNumber() > 0; }
    void parserDidEndDocument(platform::XMLParser&) override { ++seen; }
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override {
        seen += elementName.size() + namespaceURI.size() + qualifiedName.size();
        for (const auto& [name, value] : attributes) seen += name.size() + value.size();
        // The attributes are read a second time in their dictionary form, so both ways of reaching
        // them are exercised.
        seen += attributes.dictionary().count();
        // Ends a run whose total passes 1,073,741,824. The check sits only here, so text or
        // comments alone never trigger it; the next element start does.
        if (seen > (1u << 30)) parser.abortParsing();
    }
    void didEndElement(platform::XMLParser&, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override {
        seen += elementName.size() + namespaceURI.size() + qualifiedName.size();
    }
    void didStartMappingPrefix(platform::XMLParser&, const std::string& prefix, const std::string& uri) override {
        seen += prefix.size() + uri.size();
    }
    void didEndMappingPrefix(platform::XMLParser&, const std::string& prefix) override { seen += prefix.size(); }
    void foundCharacters(platform::XMLParser&, const std::string& text) override { seen += text.size(); }
    void foundProcessingInstruction(platform::XMLParser&, const std::string& target, const std::string& data) override {
        seen += target.size() + data.size();
    }
    void foundComment(platform::XMLParser&, const std::string& comment) override { seen += comment.size(); }
    void foundCDATA(platform::XMLParser&, const std::string& block) override { seen += block.size(); }
    // Counts 1 for a real error object and 0 for a null one.
    void parseErrorOccurred(platform::XMLParser&, platform::ErrorPtr error) override { seen += error != nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document = ztr::fuzz::documentOf(data, size);
    // Both passes read the same bytes, each with a new parser and delegate, so nothing carries
    // over from the first to the second.
    for (bool namespaces : {false, true}) {
        auto delegate = std::make_shared<XMLFuzzDelegate>();
        auto parser = std::make_shared<platform::XMLParser>(document);
        // The two namespace switches move together: both off in the first pass, both on in the
        // second.
        parser->setShouldProcessNamespaces(namespaces);
        parser->setShouldReportNamespacePrefixes(namespaces);
        parser->setDelegate(delegate);
        bool parsed = parser->parse();
        // A failed parse always says why.
        if (!parsed && !parser->parserError()) __builtin_trap();
    }
    return 0;
}
