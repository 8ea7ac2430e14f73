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
// last child element started, each run trimmed of white space and line ends
// (in the Unicode sense) at both ends; CDATA sections count as runs (ad
// servers wrap most URLs in them). Creative elements count only inside an
// open Creative; Extensions and CreativeExtensions, where ad servers put
// elements of their own (often named like the standard ones), are skipped
// whole. One document at a time, on one thread.
class QOLMVASTParser : public QOLMXMLParser {
public:
    QOLMVASTParser() = default;

    // An element's text as the ad parsers collect it. The XML layer hands
    // character data over in pieces, split at references and at line breaks
    // (a line break a piece of its own); a run is what the platform's parser
    // would deliver in one piece, so pieces joined by a line break form one
    // run, trimmed as a whole: "Line one\nLine two" keeps its line break,
    // while the blanks next to a reference ("A &amp; B") are lost.
    class TextCollector {
    public:
        // At an element start: the text starts again.
        void clear();
        void addCharacters(std::string_view piece);
        void addCDATA(std::string_view block);
        // At an element end: the text so far.
        const std::string& text();

    private:
        void finishRun();

        // The text, the open run last: the run is trimmed where it lies.
        std::string text_;
        std::size_t runStart_ = std::string::npos;  // npos: no open run
        bool afterLineBreak_ = false;
    };

    // "H:M:S", each part's leading integer: whole seconds. Any other number of parts gives 0.
    static std::int64_t durationSeconds(std::string_view text);

    // The tracking URLs, media files and creatives the last document's lists handed to their
    // records: each item once at most, however the lists nest.
    std::size_t itemsHandedOver() const { return itemsHandedOver_; }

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
    // A list being read for a record: the tracking URLs of one event, the media files, the creatives.
    // Its elements may nest, each end giving the open record the list read so far; a copy at every
    // end would grow with the square of the nesting. So an end notes the record and the length it is
    // owed, and the list moves there, cut to that length, at the next start of the list's element
    // (which begins the list again) or at the document's end.
    template <class Record, class Item>
    struct OwedList {
        std::vector<Item> items;
        std::shared_ptr<Record> owner;  // null: nothing owed
        std::size_t owed = 0;

        void oweTo(const std::shared_ptr<Record>& record) {
            owner = record;
            owed = items.size();
        }
    };

    // The elements read, each name matched once per event.
    enum class Element : std::uint8_t {
        Other, Ad, Wrapper, InLine, Creatives, Creative, Linear, TrackingEvents, Tracking, MediaFiles, MediaFile,
        VideoClicks, Impression, Error, Description, AdTitle, AdSystem, VASTAdTagURI, Duration, ClickThrough,
        ClickTracking, Extensions, CreativeExtensions,
    };
    static Element elementNamed(std::string_view name);

    void creativeStart(Element element, const Attributes& attributes);
    void creativeEnd(Element element);
    // Pays what the list is owed and empties it.
    template <class Record, class Item, class Give>
    void settle(OwedList<Record, Item>& list, Give give);
    void settleTrackingLists();
    void settleMediaFiles();
    void settleCreatives();
    void settleLists();

    TextCollector text_;
    // Open elements of a skipped subtree (Extensions, CreativeExtensions).
    std::size_t skippedDepth_ = 0;
    QOLMVASTAdPtr currentAd_;
    QOLMVASTCreativePtr currentCreative_;
    QOLMVASTMediaFilePtr currentMediaFile_;
    QOLMVASTVideoClickPtr currentVideoClick_;
    std::optional<QOLMVASTCreative::TrackingEvent> currentTrackingEvent_;
    bool currentTrackingNamed_ = false;
    std::vector<QOLMVASTAdPtr> ads_;
    OwedList<QOLMVASTAd, QOLMVASTCreativePtr> creatives_;
    OwedList<QOLMVASTCreative, QOLMVASTMediaFilePtr> mediaFiles_;
    std::array<OwedList<QOLMVASTCreative, std::string>, QOLMVASTCreative::kTrackingEventCount> trackingLists_;
    std::size_t itemsHandedOver_ = 0;
    std::vector<std::string> errors_;
    std::vector<std::string> impressions_;
    std::vector<std::string> clickTrackings_;
};

using QOLMVASTParserPtr = std::shared_ptr<QOLMVASTParser>;
