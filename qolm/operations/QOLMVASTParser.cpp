#include "QOLMVASTParser.h"

#include <limits>

#include "platform/foundation/Value.h"

namespace {

bool isVASTParserBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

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

void QOLMVASTParser::appendTrimmedRun(std::string& buffer, std::string_view run) {
    std::size_t begin = 0, end = run.size();
    while (begin < end && isVASTParserBlank(run[begin])) ++begin;
    while (end > begin && isVASTParserBlank(run[end - 1])) --end;
    buffer.append(run.data() + begin, end - begin);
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
}

void QOLMVASTParser::parserDidEndDocument(platform::XMLParser& parser) {
    platform::Value ads = platform::Value::array();
    for (const auto& ad : ads_) ads.push(platform::Value(ad));
    content().set("VASTDoc", ads);
    QOLMXMLParser::parserDidEndDocument(parser);
}

void QOLMVASTParser::didStartElement(platform::XMLParser&, const std::string& name, const std::string&,
                                     const std::string&, const Attributes& attributes) {
    text_.clear();
    switch (name.size() ? name[0] : '\0') {
        case 'A':
            if (name == "Ad") {
                currentAd_ = std::make_shared<QOLMVASTAd>();
                currentAd_->setId(attributes.get("id"));
                errors_.clear();
                impressions_.clear();
                clickTrackings_.clear();
            }
            return;
        case 'W':
            if (name == "Wrapper" && currentAd_) currentAd_->setWrapper(true);
            return;
        case 'I':
            if (name == "InLine" && currentAd_) currentAd_->setWrapper(false);
            return;
        case 'C':
            if (name == "Creatives") {
                creatives_.clear();
            } else if (name == "Creative") {
                currentCreative_ = std::make_shared<QOLMVASTCreative>();
                currentCreative_->setId(attributes.get("id"));
                currentCreative_->setSequence(attributes.get("sequence"));
            }
            return;
        case 'L':
            if (name == "Linear" && currentCreative_) currentCreative_->setLinear(true);
            return;
        case 'T':
            if (name == "TrackingEvents") {
                trackingTable_.fill(std::nullopt);
            } else if (name == "Tracking") {
                // Without an event name the element names no list: it is dropped.
                const std::string* event = attributes.find("event");
                currentTrackingNamed_ = event != nullptr;
                currentTrackingEvent_ = event ? QOLMVASTCreative::trackingEventNamed(*event) : std::nullopt;
            }
            return;
        case 'M':
            if (name == "MediaFiles") {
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
            }
            return;
        case 'V':
            if (name == "VideoClicks") currentVideoClick_ = std::make_shared<QOLMVASTVideoClick>();
            return;
        default:
            return;
    }
}

void QOLMVASTParser::didEndElement(platform::XMLParser& parser, const std::string& name,
                                   const std::string& namespaceURI, const std::string& qualifiedName) {
    switch (name.size() ? name[0] : '\0') {
        case 'M':
            if (name == "MediaFile") {
                if (currentMediaFile_) {
                    currentMediaFile_->setUrlString(text_);
                    mediaFiles_.push_back(currentMediaFile_);
                }
            } else if (name == "MediaFiles") {
                if (currentCreative_) currentCreative_->setMediaFiles(mediaFiles_);
            }
            break;
        case 'T':
            if (name == "Tracking") {
                if (currentTrackingNamed_ && currentTrackingEvent_) {
                    auto& list = trackingTable_[static_cast<std::size_t>(*currentTrackingEvent_)];
                    if (!list) list.emplace();
                    list->push_back(text_);
                }
            } else if (name == "TrackingEvents") {
                if (currentCreative_) {
                    for (std::size_t i = 0; i < trackingTable_.size(); ++i)
                        if (trackingTable_[i])
                            currentCreative_->setTrackingURLStrings(static_cast<QOLMVASTCreative::TrackingEvent>(i),
                                                                    *trackingTable_[i]);
                }
            }
            break;
        case 'D':
            if (name == "Duration") {
                if (currentCreative_) currentCreative_->setDuration(durationSeconds(text_));
            } else if (name == "Description") {
                if (currentAd_) currentAd_->setDesc(text_);
            }
            break;
        case 'C':
            if (name == "ClickThrough") {
                if (currentVideoClick_) currentVideoClick_->setClickThroughURLString(text_);
            } else if (name == "ClickTracking") {
                clickTrackings_.push_back(text_);
            } else if (name == "Creative") {
                if (currentCreative_) creatives_.push_back(currentCreative_);
            } else if (name == "Creatives") {
                if (currentAd_) currentAd_->setCreatives(creatives_);
            }
            break;
        case 'V':
            if (name == "VideoClicks") {
                if (currentCreative_) currentCreative_->setVastVideoClick(currentVideoClick_);
            } else if (name == "VASTAdTagURI") {
                if (currentAd_) currentAd_->setAdTagURIString(text_);
            }
            break;
        case 'I':
            if (name == "Impression") impressions_.push_back(text_);
            break;
        case 'E':
            if (name == "Error") errors_.push_back(text_);
            break;
        case 'A':
            if (name == "AdTitle") {
                if (currentAd_) currentAd_->setTitle(text_);
            } else if (name == "AdSystem") {
                if (currentAd_) currentAd_->setSystem(text_);
            } else if (name == "Ad") {
                if (currentAd_) {
                    currentAd_->setTxErrorURLStrings(errors_);
                    currentAd_->setTxImpressionURLStrings(impressions_);
                    currentAd_->setTxClickTrackingURLStrings(clickTrackings_);
                    ads_.push_back(currentAd_);
                }
            }
            break;
        default:
            break;
    }
    QOLMXMLParser::didEndElement(parser, name, namespaceURI, qualifiedName);
}

void QOLMVASTParser::foundCharacters(platform::XMLParser&, const std::string& string) {
    appendTrimmedRun(text_, string);
}

void QOLMVASTParser::foundCDATA(platform::XMLParser&, const std::string& CDATABlock) {
    appendTrimmedRun(text_, CDATABlock);
}
