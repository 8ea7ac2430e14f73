#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOLMSMILParser.h"

// Reads the media platform's SMIL dialect into the content dictionary:
// "ContentNode" (the last content `ref`'s attributes with every `param`
// added, and "tp:ChapterStartTimes", the "clipEnd" of every content `ref`),
// "ContentURL" (the last content `ref`'s "src"), "IMAAdCallURL" (the
// client-side ad call) and what QOLMSMILParser adds. An error the document
// reports itself (`param` "isException" "true", then "exception") aborts the
// parse with {"ErrorEvent": 102 for "GeoLocationBlocked" else 107,
// "Description"} as the content.
class QOLMMPXSMILParser : public QOLMSMILParser {
public:
    QOLMMPXSMILParser() = default;

    // Every `param` value under its name, or the key its name maps to.
    const platform::Value& contentParameters() const { return contentParameters_; }
    // The "clipEnd" of each content `ref`, in document order.
    const std::vector<std::string>& contentEndTimes() const { return contentEndTimes_; }
    // The attributes of the last `ref` met.
    const platform::Value& currentRefNodeAttributes() const { return currentRefNodeAttributes_; }

    // The key under which a `param` of that name is stored.
    static std::string contentParameterKey(const std::string& paramName);

    std::string className() const override { return "QOLMMPXSMILParser"; }

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;

private:
    void paramStart(const Attributes& attributes);
    void refStart(const Attributes& attributes);

    platform::Value contentParameters_;
    std::vector<std::string> contentEndTimes_;
    platform::Value currentRefNodeAttributes_;
};

using QOLMMPXSMILParserPtr = std::shared_ptr<QOLMMPXSMILParser>;
