#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOLMVASTParser.h"
#include "QOLMVMAPAdBreak.h"
#include "QOLMXMLParser.h"

// Reads a VMAP playlist into {"VMAPDoc": array of QOLMVMAPAdBreak} in
// document order. Names are compared exactly, prefix included ("vmap:"), so a
// document that binds the VMAP namespace to another prefix gives an empty
// list. Text is collected as QOLMVASTParser does (trimmed runs, CDATA
// included). AdTagURI and VASTAdData outside an AdBreak are ignored.
class QOLMVMAPParser : public QOLMXMLParser {
public:
    QOLMVMAPParser() = default;

    std::string className() const override { return "QOLMVMAPParser"; }

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(platform::XMLParser& parser, const std::string& string) override;
    void foundCDATA(platform::XMLParser& parser, const std::string& CDATABlock) override;

private:
    QOLMVASTParser::TextCollector text_;
    QOLMVMAPAdBreakPtr currentBreak_;
    std::vector<QOLMVMAPAdBreakPtr> breaks_;
};

using QOLMVMAPParserPtr = std::shared_ptr<QOLMVMAPParser>;
