/*
 * Builds a list of ad breaks from the XML events of a VMAP playlist. A start tag opens a break and
 * fills it from attributes, character data gathers in a text collector, and end tags move that
 * text into the open break or append the finished break to the list. The list is published when
 * the document ends.
 */
#include "QOLMVMAPParser.h"

#include "QOLMVASTParser.h"
#include "platform/foundation/Value.h"

namespace {

// Keeps a missing attribute (nullopt) apart from one that is present but empty (an empty string).
std::optional<std::string> vmapParserAttribute(const platform::XMLAttributes& attributes, std::string_view name) {
    const std::string* value = attributes.find(name);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

}  // namespace

void QOLMVMAPParser::parserDidStartDocument(platform::XMLParser&) {
    // Runs instead of the base's version, so entries already in a content dictionary are carried
    // over, while the break state starts afresh for each document.
    setContent(content().isDictionary() ? content().mutableCopy() : platform::Value::dictionary());
    breaks_.clear();
    currentBreak_.reset();
    text_.clear();
}

void QOLMVMAPParser::parserDidEndDocument(platform::XMLParser& parser) {
    platform::Value breaks = platform::Value::array();
    for (const auto& adBreak : breaks_) breaks.push(platform::Value(adBreak));
    // The list has to be in the content before the base call below, which hands the content to the
    // delegate.
    content().set("VMAPDoc", breaks);
    QOLMXMLParser::parserDidEndDocument(parser);
}

void QOLMVMAPParser::didStartElement(platform::XMLParser&, const std::string& name, const std::string&,
                                     const std::string&, const Attributes& attributes) {
    // Each start tag drops the text so far, but an end tag does not: for "a<x>c</x>b" the outer
    // element's text is "cb".
    text_.clear();
    if (name == "vmap:AdBreak") {
        // A break started inside an open one replaces it, and the inner end clears the pointer, so
        // only the inner break is listed.
        currentBreak_ = std::make_shared<QOLMVMAPAdBreak>();
        currentBreak_->setTimeOffsetStr(vmapParserAttribute(attributes, "timeOffset"));
        currentBreak_->setBreakType(vmapParserAttribute(attributes, "breakType"));
        currentBreak_->setBreakId(vmapParserAttribute(attributes, "breakId"));
    } else if (name == "vmap:AdSource" && currentBreak_) {
        currentBreak_->setAdSourceId(vmapParserAttribute(attributes, "id"));
        currentBreak_->setAllowMultipleAds(platform::text_reading::boolValue(attributes.get("allowMultipleAds")));
        currentBreak_->setFollowRedirects(platform::text_reading::boolValue(attributes.get("followRedirects")));
    }
}

void QOLMVMAPParser::didEndElement(platform::XMLParser& parser, const std::string& name,
                                   const std::string& namespaceURI, const std::string& qualifiedName) {
    if (name == "vmap:AdTagURI") {
        if (currentBreak_) currentBreak_->setAdTagURIString(text_.text());
    } else if (name == "vmap:VASTAdData") {
        if (currentBreak_) currentBreak_->setVastAdDataString(text_.text());
    } else if (name == "vmap:AdBreak") {
        if (currentBreak_) breaks_.push_back(currentBreak_);
        // What follows the break's end belongs to no break.
        currentBreak_.reset();
    }
    // The base must see each element end, whatever its name, because that is where a recorded
    // ErrorEvent stops the parse.
    QOLMXMLParser::didEndElement(parser, name, namespaceURI, qualifiedName);
}

void QOLMVMAPParser::foundCharacters(platform::XMLParser&, const std::string& string) {
    text_.addCharacters(string);
}

void QOLMVMAPParser::foundCDATA(platform::XMLParser&, const std::string& CDATABlock) {
    text_.addCDATA(CDATABlock);
}
