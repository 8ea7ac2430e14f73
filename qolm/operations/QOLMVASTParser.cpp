#include "QOLMVASTParser.h"

#include <limits>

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
    run_.clear();
    afterLineBreak_ = false;
}

void QOLMVASTParser::TextCollector::addCharacters(std::string_view piece) {
    bool lineBreak = piece == "\n";
    // A piece that follows anything but a line break was split off at a reference.
    if (!lineBreak && !afterLineBreak_) finishRun();
    run_ += piece;
    afterLineBreak_ = lineBreak;
}

void QOLMVASTParser::TextCollector::addCDATA(std::string_view block) {
    finishRun();
    text_ += platform::strings::trimWhitespaceAndNewlines(block);
}

const std::string& QOLMVASTParser::TextCollector::text() {
    finishRun();
    return text_;
}

void QOLMVASTParser::TextCollector::finishRun() {
    if (!run_.empty()) text_ += platform::strings::trimWhitespaceAndNewlines(run_);
    run_.clear();
    afterLineBreak_ = false;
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
}

void QOLMVASTParser::parserDidEndDocument(platform::XMLParser& parser) {
    platform::Value ads = platform::Value::array();
    for (const auto& ad : ads_) ads.push(platform::Value(ad));
    content().set("VASTDoc", ads);
    QOLMXMLParser::parserDidEndDocument(parser);
}

namespace {

bool isVASTSkippedSubtree(const std::string& name) { return name == "Extensions" || name == "CreativeExtensions"; }

}  // namespace

void QOLMVASTParser::didStartElement(platform::XMLParser&, const std::string& name, const std::string&,
                                     const std::string&, const Attributes& attributes) {
    text_.clear();
    if (skippedDepth_ > 0 || isVASTSkippedSubtree(name)) {
        ++skippedDepth_;
        return;
    }
    if (name == "Ad") {
        currentAd_ = std::make_shared<QOLMVASTAd>();
        currentAd_->setId(attributes.get("id"));
        errors_.clear();
        impressions_.clear();
        clickTrackings_.clear();
    } else if (name == "Wrapper") {
        if (currentAd_) currentAd_->setWrapper(true);
    } else if (name == "InLine") {
        if (currentAd_) currentAd_->setWrapper(false);
    } else if (name == "Creatives") {
        creatives_.clear();
    } else if (name == "Creative") {
        currentCreative_ = std::make_shared<QOLMVASTCreative>();
        currentCreative_->setId(attributes.get("id"));
        currentCreative_->setSequence(attributes.get("sequence"));
    } else if (currentCreative_) {
        creativeStart(name, attributes);
    }
}

void QOLMVASTParser::creativeStart(const std::string& name, const Attributes& attributes) {
    if (name == "Linear") {
        currentCreative_->setLinear(true);
    } else if (name == "TrackingEvents") {
        trackingTable_.fill(std::nullopt);
    } else if (name == "Tracking") {
        // Without an event name the element names no list: it is dropped.
        const std::string* event = attributes.find("event");
        currentTrackingNamed_ = event != nullptr;
        currentTrackingEvent_ = event ? QOLMVASTCreative::trackingEventNamed(*event) : std::nullopt;
    } else if (name == "MediaFiles") {
        mediaFiles_.clear();
    } else if (name == "MediaFile") {
        currentMediaFile_ = std::make_shared<QOLMVASTMediaFile>();
        currentMediaFile_->setId(attributes.get("id"));
        currentMediaFile_->setDelivery(attributes.get("delivery"));
        currentMediaFile_->setWidth(attributes.get("width"));
        currentMediaFile_->setHeight(attributes.get("height"));
        currentMediaFile_->setBitrate(platform::text_reading::integerValue(attributes.get("bitrate")));
        currentMediaFile_->setScalable(platform::text_reading::boolValue(attributes.get("scalable")));
        currentMediaFile_->setMaintainAspectRatio(
            platform::text_reading::boolValue(attributes.get("maintainAspectRatio")));
    } else if (name == "VideoClicks") {
        currentVideoClick_ = std::make_shared<QOLMVASTVideoClick>();
    }
}

void QOLMVASTParser::didEndElement(platform::XMLParser& parser, const std::string& name,
                                   const std::string& namespaceURI, const std::string& qualifiedName) {
    if (skippedDepth_ > 0) {
        --skippedDepth_;
        QOLMXMLParser::didEndElement(parser, name, namespaceURI, qualifiedName);
        return;
    }
    const std::string& text = text_.text();
    if (name == "Creative") {
        if (currentCreative_) creatives_.push_back(currentCreative_);
        // What follows the creative's end belongs to no creative.
        currentCreative_.reset();
        currentMediaFile_.reset();
        currentVideoClick_.reset();
    } else if (name == "Creatives") {
        if (currentAd_) currentAd_->setCreatives(creatives_);
    } else if (name == "Impression") {
        impressions_.push_back(text);
    } else if (name == "Error") {
        errors_.push_back(text);
    } else if (name == "Description") {
        if (currentAd_) currentAd_->setDesc(text);
    } else if (name == "AdTitle") {
        if (currentAd_) currentAd_->setTitle(text);
    } else if (name == "AdSystem") {
        if (currentAd_) currentAd_->setSystem(text);
    } else if (name == "VASTAdTagURI") {
        if (currentAd_) currentAd_->setAdTagURIString(text);
    } else if (name == "Ad") {
        if (currentAd_) {
            currentAd_->setTxErrorURLStrings(errors_);
            currentAd_->setTxImpressionURLStrings(impressions_);
            currentAd_->setTxClickTrackingURLStrings(clickTrackings_);
            ads_.push_back(currentAd_);
        }
        currentAd_.reset();
    } else if (currentCreative_) {
        creativeEnd(name, text);
    }
    QOLMXMLParser::didEndElement(parser, name, namespaceURI, qualifiedName);
}

void QOLMVASTParser::creativeEnd(const std::string& name, const std::string& text) {
    if (name == "MediaFile") {
        if (currentMediaFile_) {
            currentMediaFile_->setUrlString(text);
            mediaFiles_.push_back(currentMediaFile_);
        }
        currentMediaFile_.reset();
    } else if (name == "MediaFiles") {
        currentCreative_->setMediaFiles(mediaFiles_);
    } else if (name == "Tracking") {
        if (currentTrackingNamed_ && currentTrackingEvent_) {
            auto& list = trackingTable_[static_cast<std::size_t>(*currentTrackingEvent_)];
            if (!list) list.emplace();
            list->push_back(text);
        }
    } else if (name == "TrackingEvents") {
        for (std::size_t i = 0; i < trackingTable_.size(); ++i)
            if (trackingTable_[i])
                currentCreative_->setTrackingURLStrings(static_cast<QOLMVASTCreative::TrackingEvent>(i),
                                                        *trackingTable_[i]);
    } else if (name == "Duration") {
        currentCreative_->setDuration(durationSeconds(text));
    } else if (name == "ClickThrough") {
        if (currentVideoClick_) currentVideoClick_->setClickThroughURLString(text);
    } else if (name == "ClickTracking") {
        clickTrackings_.push_back(text);
    } else if (name == "VideoClicks") {
        currentCreative_->setVastVideoClick(currentVideoClick_);
    }
}

void QOLMVASTParser::foundCharacters(platform::XMLParser&, const std::string& string) {
    if (skippedDepth_ == 0) text_.addCharacters(string);
}

void QOLMVASTParser::foundCDATA(platform::XMLParser&, const std::string& CDATABlock) {
    if (skippedDepth_ == 0) text_.addCDATA(CDATABlock);
}
