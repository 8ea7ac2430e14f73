#include "QOLMVASTParser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Value.h"

namespace {

std::int64_t vastParserSaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::int64_t vastParserSaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return product;
}

}  // namespace

std::int64_t QOLMVASTParser::durationSeconds(std::string_view text) {
    std::string_view parts[3];
    std::size_t count = 0, start = 0;
    while (true) {
        std::size_t colon = text.find(':', start);
        if (count == 3) return 0;  // a fourth part
        parts[count++] = text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    if (count != 3) return 0;
    using platform::text_reading::integerValue;
    std::int64_t seconds = vastParserSaturatingMultiply(integerValue(parts[0]), 3600);
    seconds = vastParserSaturatingAdd(seconds, vastParserSaturatingMultiply(integerValue(parts[1]), 60));
    return vastParserSaturatingAdd(seconds, integerValue(parts[2]));
}

void QOLMVASTParser::TextCollector::clear() {
    text_.clear();
    runStart_ = std::string::npos;
    afterLineBreak_ = false;
}

void QOLMVASTParser::TextCollector::addCharacters(std::string_view piece) {
    bool lineBreak = piece == "\n";
    // A piece that follows anything but a line break was split off at a reference.
    if (!lineBreak && !afterLineBreak_) finishRun();
    if (runStart_ == std::string::npos) runStart_ = text_.size();
    text_ += piece;
    afterLineBreak_ = lineBreak;
}

void QOLMVASTParser::TextCollector::addCDATA(std::string_view block) {
    finishRun();
    runStart_ = text_.size();
    text_ += block;
    finishRun();
}

const std::string& QOLMVASTParser::TextCollector::text() {
    finishRun();
    return text_;
}

namespace {

// ASCII white space in the Unicode sense (tab to carriage return, space).
bool isVASTASCIISpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// A byte that ends a Unicode trim: an ASCII character that is no white space.
bool isVASTASCIIMark(unsigned char c) { return c > ' ' && c < 0x80; }

}  // namespace

void QOLMVASTParser::TextCollector::finishRun() {
    if (runStart_ == std::string::npos) return;
    const std::size_t start = runStart_;
    runStart_ = std::string::npos;
    afterLineBreak_ = false;
    // Runs are mostly indentation or plain ASCII: only other bytes at an end need the Unicode trim.
    std::size_t begin = start, end = text_.size();
    while (begin < end && isVASTASCIISpace(static_cast<unsigned char>(text_[begin]))) ++begin;
    while (end > begin && isVASTASCIISpace(static_cast<unsigned char>(text_[end - 1]))) --end;
    if (begin == end) {
        // Indentation between elements, mostly.
        text_.resize(start);
        return;
    }
    if (!(isVASTASCIIMark(static_cast<unsigned char>(text_[begin])) &&
          isVASTASCIIMark(static_cast<unsigned char>(text_[end - 1])))) {
        std::string trimmed =
            platform::strings::trimWhitespaceAndNewlines(std::string_view(text_).substr(begin, end - begin));
        text_.resize(start);
        text_ += trimmed;
        return;
    }
    text_.resize(end);
    if (begin > start) text_.erase(start, begin - start);
}

void QOLMVASTParser::parserDidStartDocument(platform::XMLParser&) {
    // A parser that reads a second document keeps what the first left in content.
    setContent(content().isDictionary() ? content().mutableCopy() : platform::Value::dictionary());
    ads_.clear();
    errors_.clear();
    impressions_.clear();
    clickTrackings_.clear();
    currentAd_.reset();
    currentCreative_.reset();
    currentMediaFile_.reset();
    currentVideoClick_.reset();
    currentTrackingEvent_.reset();
    currentTrackingNamed_ = false;
    text_.clear();
    skippedDepth_ = 0;
    // A document cut short by an error leaves its lists behind.
    settleLists();
    itemsHandedOver_ = 0;
}

void QOLMVASTParser::parserDidEndDocument(platform::XMLParser& parser) {
    settleLists();
    platform::Value ads = platform::Value::array();
    for (const auto& ad : ads_) ads.push(platform::Value(ad));
    content().set("VASTDoc", ads);
    QOLMXMLParser::parserDidEndDocument(parser);
}

QOLMVASTParser::Element QOLMVASTParser::elementNamed(std::string_view name) {
    // By length first; names of a constant length compare as a few machine words.
    auto is = [&name]<std::size_t N>(const char (&known)[N]) { return std::memcmp(name.data(), known, N - 1) == 0; };
    switch (name.size()) {
        case 2: if (is("Ad")) return Element::Ad; break;
        case 5: if (is("Error")) return Element::Error; break;
        case 6:
            if (is("InLine")) return Element::InLine;
            if (is("Linear")) return Element::Linear;
            break;
        case 7:
            if (is("Wrapper")) return Element::Wrapper;
            if (is("AdTitle")) return Element::AdTitle;
            break;
        case 8:
            if (is("Tracking")) return Element::Tracking;
            if (is("Creative")) return Element::Creative;
            if (is("Duration")) return Element::Duration;
            if (is("AdSystem")) return Element::AdSystem;
            break;
        case 9:
            if (is("MediaFile")) return Element::MediaFile;
            if (is("Creatives")) return Element::Creatives;
            break;
        case 10:
            if (is("Impression")) return Element::Impression;
            if (is("MediaFiles")) return Element::MediaFiles;
            if (is("Extensions")) return Element::Extensions;
            break;
        case 11:
            if (is("VideoClicks")) return Element::VideoClicks;
            if (is("Description")) return Element::Description;
            break;
        case 12:
            if (is("ClickThrough")) return Element::ClickThrough;
            if (is("VASTAdTagURI")) return Element::VASTAdTagURI;
            break;
        case 13: if (is("ClickTracking")) return Element::ClickTracking; break;
        case 14: if (is("TrackingEvents")) return Element::TrackingEvents; break;
        case 18: if (is("CreativeExtensions")) return Element::CreativeExtensions; break;
        default: break;
    }
    return Element::Other;
}

void QOLMVASTParser::didStartElement(platform::XMLParser&, const std::string& name, const std::string&,
                                     const std::string&, const Attributes& attributes) {
    text_.clear();
    if (skippedDepth_ > 0) {
        ++skippedDepth_;
        return;
    }
    Element element = elementNamed(name);
    switch (element) {
        case Element::Extensions:
        case Element::CreativeExtensions:
            ++skippedDepth_;
            return;
        case Element::Ad:
            currentAd_ = std::make_shared<QOLMVASTAd>();
            currentAd_->setId(attributes.get("id"));
            errors_.clear();
            impressions_.clear();
            clickTrackings_.clear();
            return;
        case Element::Wrapper:
            if (currentAd_) currentAd_->setWrapper(true);
            return;
        case Element::InLine:
            if (currentAd_) currentAd_->setWrapper(false);
            return;
        // Each start begins its list again, inside a creative or ad or not: an end reads only what
        // follows its own start, and only inside the creative or ad open at that start.
        case Element::Creatives:
            settleCreatives();
            return;
        case Element::TrackingEvents:
            settleTrackingLists();
            return;
        case Element::MediaFiles:
            settleMediaFiles();
            return;
        case Element::Creative:
            currentCreative_ = std::make_shared<QOLMVASTCreative>();
            currentCreative_->setId(attributes.get("id"));
            currentCreative_->setSequence(attributes.get("sequence"));
            return;
        default:
            if (currentCreative_) creativeStart(element, attributes);
            return;
    }
}

void QOLMVASTParser::creativeStart(Element element, const Attributes& attributes) {
    switch (element) {
        case Element::Linear:
            currentCreative_->setLinear(true);
            break;
        case Element::Tracking: {
            // Without an event name the element names no list: it is dropped.
            const std::string* event = attributes.find("event");
            currentTrackingNamed_ = event != nullptr;
            currentTrackingEvent_ = event ? QOLMVASTCreative::trackingEventNamed(*event) : std::nullopt;
            break;
        }
        case Element::MediaFile:
            currentMediaFile_ = std::make_shared<QOLMVASTMediaFile>();
            currentMediaFile_->setId(attributes.get("id"));
            currentMediaFile_->setDelivery(attributes.get("delivery"));
            currentMediaFile_->setWidth(attributes.get("width"));
            currentMediaFile_->setHeight(attributes.get("height"));
            currentMediaFile_->setBitrate(platform::text_reading::integerValue(attributes.get("bitrate")));
            currentMediaFile_->setScalable(platform::text_reading::boolValue(attributes.get("scalable")));
            currentMediaFile_->setMaintainAspectRatio(
                platform::text_reading::boolValue(attributes.get("maintainAspectRatio")));
            break;
        case Element::VideoClicks:
            currentVideoClick_ = std::make_shared<QOLMVASTVideoClick>();
            break;
        default:
            break;
    }
}

void QOLMVASTParser::didEndElement(platform::XMLParser& parser, const std::string& name,
                                   const std::string& namespaceURI, const std::string& qualifiedName) {
    if (skippedDepth_ > 0) {
        --skippedDepth_;
        QOLMXMLParser::didEndElement(parser, name, namespaceURI, qualifiedName);
        return;
    }
    // Every end ends the open run, whether the element's text is read or not.
    const std::string& text = text_.text();
    Element element = elementNamed(name);
    switch (element) {
        case Element::Creative:
            if (currentCreative_) creatives_.items.push_back(std::move(currentCreative_));
            // What follows the creative's end belongs to no creative.
            currentCreative_.reset();
            currentMediaFile_.reset();
            currentVideoClick_.reset();
            break;
        case Element::Creatives:
            if (currentAd_) creatives_.oweTo(currentAd_);
            break;
        case Element::Impression:
            impressions_.push_back(text);
            break;
        case Element::Error:
            errors_.push_back(text);
            break;
        case Element::Description:
            if (currentAd_) currentAd_->setDesc(text);
            break;
        case Element::AdTitle:
            if (currentAd_) currentAd_->setTitle(text);
            break;
        case Element::AdSystem:
            if (currentAd_) currentAd_->setSystem(text);
            break;
        case Element::VASTAdTagURI:
            if (currentAd_) currentAd_->setAdTagURIString(text);
            break;
        case Element::Ad:
            if (currentAd_) {
                // Read by no other end: the next ad's start empties them first.
                currentAd_->setTxErrorURLStrings(std::exchange(errors_, {}));
                currentAd_->setTxImpressionURLStrings(std::exchange(impressions_, {}));
                currentAd_->setTxClickTrackingURLStrings(std::exchange(clickTrackings_, {}));
                ads_.push_back(std::move(currentAd_));
            }
            currentAd_.reset();
            break;
        default:
            if (currentCreative_) creativeEnd(element);
            break;
    }
    QOLMXMLParser::didEndElement(parser, name, namespaceURI, qualifiedName);
}

void QOLMVASTParser::creativeEnd(Element element) {
    const std::string& text = text_.text();
    switch (element) {
        case Element::MediaFile:
            if (currentMediaFile_) {
                currentMediaFile_->setUrlString(text);
                mediaFiles_.items.push_back(std::move(currentMediaFile_));
            }
            currentMediaFile_.reset();
            break;
        case Element::MediaFiles:
            mediaFiles_.oweTo(currentCreative_);
            break;
        case Element::Tracking:
            if (currentTrackingNamed_ && currentTrackingEvent_)
                trackingLists_[static_cast<std::size_t>(*currentTrackingEvent_)].items.push_back(text);
            break;
        case Element::TrackingEvents:
            // The events without a tracker keep what the creative has.
            for (auto& list : trackingLists_)
                if (!list.items.empty()) list.oweTo(currentCreative_);
            break;
        case Element::Duration:
            currentCreative_->setDuration(durationSeconds(text));
            break;
        case Element::ClickThrough:
            if (currentVideoClick_) currentVideoClick_->setClickThroughURLString(text);
            break;
        case Element::ClickTracking:
            clickTrackings_.push_back(text);
            break;
        case Element::VideoClicks:
            currentCreative_->setVastVideoClick(currentVideoClick_);
            break;
        default:
            break;
    }
}

template <class Record, class Item, class Give>
void QOLMVASTParser::settle(OwedList<Record, Item>& list, Give give) {
    if (list.owner) {
        // What was read after the last end belongs to no record.
        list.items.resize(std::min(list.items.size(), list.owed));
        itemsHandedOver_ += list.items.size();
        give(*list.owner, std::move(list.items));
        list.owner.reset();
    }
    list.items.clear();
}

void QOLMVASTParser::settleTrackingLists() {
    for (std::size_t i = 0; i < trackingLists_.size(); ++i)
        settle(trackingLists_[i], [i](QOLMVASTCreative& creative, std::vector<std::string> urls) {
            creative.setTrackingURLStrings(static_cast<QOLMVASTCreative::TrackingEvent>(i), std::move(urls));
        });
}

void QOLMVASTParser::settleMediaFiles() {
    settle(mediaFiles_, [](QOLMVASTCreative& creative, std::vector<QOLMVASTMediaFilePtr> files) {
        creative.setMediaFiles(std::move(files));
    });
}

void QOLMVASTParser::settleCreatives() {
    settle(creatives_, [](QOLMVASTAd& ad, std::vector<QOLMVASTCreativePtr> creatives) {
        ad.setCreatives(std::move(creatives));
    });
}

void QOLMVASTParser::settleLists() {
    settleTrackingLists();
    settleMediaFiles();
    settleCreatives();
}

void QOLMVASTParser::foundCharacters(platform::XMLParser&, const std::string& string) {
    if (skippedDepth_ == 0) text_.addCharacters(string);
}

void QOLMVASTParser::foundCDATA(platform::XMLParser&, const std::string& CDATABlock) {
    if (skippedDepth_ == 0) text_.addCDATA(CDATABlock);
}
