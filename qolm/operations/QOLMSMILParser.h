#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "QOLMXMLParser.h"

// What every SMIL dialect of the media platform shares: the bitrate variants
// read from `video` elements, and the tests that tell an ad call from content.
// Dialects handle the elements; at the document end this class adds the
// caption URL ("ClosedCaptionURL", from the content node's
// "tp:ClosedCaptionURL") and the variants ("SortedContentMBRVideoVOs",
// highest bitrate first) to the content, then the base reports it.
class QOLMSMILParser : public QOLMXMLParser {
public:
    QOLMSMILParser() = default;

    // One variant record per bitrate (a later record of the same bitrate
    // replaces the earlier), keyed by bitrate; reset at each document start.
    const std::map<std::int64_t, platform::Value>& unsortedContentMBRVideoVOs() const {
        return unsortedContentMBRVideoVOs_;
    }

    // A `video` element's attributes (a dictionary): an HLS variant that is
    // not an ad call and not RTMP becomes a variant record
    // {"src" (decoded), "rate", "width", "height", "bitRate"}.
    void parseVideoNodeWithAttributes(const platform::Value& attributes);
    // 2: the client-side video-ad service's ad server; 1: another ad server's
    // request script; 0: no ad call.
    int adCallTypeForURLString(const std::string& urlString) const;
    // Whether the URL names any known ad server or ad request script.
    bool isURLAdCall(const std::string& urlString) const;
    // The number before ".m3u8" after the file name's last "_" (0 when it is
    // not a number); -1 without a URL or without ".m3u8".
    std::int64_t MBRBitrateFromURL(const std::optional<std::string>& urlString) const;

    // The two ad-server hosts the ad-call tests look for (deployment settings).
    static std::string clientSideAdServerHost();
    static void setClientSideAdServerHost(std::string host);
    static std::string secondAdServerHost();
    static void setSecondAdServerHost(std::string host);

    std::string className() const override { return "QOLMSMILParser"; }

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;

private:
    std::map<std::int64_t, platform::Value> unsortedContentMBRVideoVOs_;
};

using QOLMSMILParserPtr = std::shared_ptr<QOLMSMILParser>;
