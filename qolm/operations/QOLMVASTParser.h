#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QOLMVASTAd.h"
#include "QOLMXMLParser.h"

// Reads a VAST document into {"VASTDoc": array of QOLMVASTAd} in document
// order (an empty array for a well-formed document without ads). Only the
// elements the framework uses are read, by their names exactly as written;
// the rest is skipped.
//
// An element's text is the concatenation of its character runs after its
// last child element started, each run trimmed of blanks and line ends at
// both ends; CDATA sections count as runs (ad servers wrap most URLs in
// them). One document at a time, on one thread.
class QOLMVASTParser : public QOLMXMLParser {
public:
    QOLMVASTParser() = default;

    // "H:M:S", each part's leading integer: whole seconds. Any other number of parts gives 0.
    static std::int64_t durationSeconds(std::string_view text);
    // The run trimmed of blanks and line ends at both ends, appended to the buffer.
    static void appendTrimmedRun(std::string& buffer, std::string_view run);

    std::string className() const override { return "QOLMVASTParser"; }

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(platform::XMLParser& parser, const std::string& string) override;
    void foundCDATA(platform::XMLParser& parser, const std::string& CDATABlock) override;

private:
    using TrackingTable = std::array<std::optional<std::vector<std::string>>, QOLMVASTCreative::kTrackingEventCount>;

    std::string text_;
    QOLMVASTAdPtr currentAd_;
    QOLMVASTCreativePtr currentCreative_;
    QOLMVASTMediaFilePtr currentMediaFile_;
    QOLMVASTVideoClickPtr currentVideoClick_;
    std::optional<QOLMVASTCreative::TrackingEvent> currentTrackingEvent_;
    bool currentTrackingNamed_ = false;
    std::vector<QOLMVASTAdPtr> ads_;
    std::vector<QOLMVASTCreativePtr> creatives_;
    std::vector<QOLMVASTMediaFilePtr> mediaFiles_;
    TrackingTable trackingTable_;
    std::vector<std::string> errors_;
    std::vector<std::string> impressions_;
    std::vector<std::string> clickTrackings_;
};

using QOLMVASTParserPtr = std::shared_ptr<QOLMVASTParser>;
