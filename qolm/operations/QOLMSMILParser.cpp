#include "QOLMSMILParser.h"

#include <mutex>
#include <vector>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"

namespace {

constexpr const char* kSMILDefaultClientSideAdServerHost = "adserver.ztrnews.example";
constexpr const char* kSMILDefaultSecondAdServerHost = "ads2.ztrnews.example";

struct SMILAdServerHosts {
    std::mutex mutex;
    std::string clientSide = kSMILDefaultClientSideAdServerHost;
    std::string second = kSMILDefaultSecondAdServerHost;
};

SMILAdServerHosts& smilAdServerHosts() {
    static SMILAdServerHosts* hosts = [] {
        auto* made = new SMILAdServerHosts;
        // Tests start from the built-in hosts.
        platform::registerSingletonReset([made] {
            std::lock_guard lock(made->mutex);
            made->clientSide = kSMILDefaultClientSideAdServerHost;
            made->second = kSMILDefaultSecondAdServerHost;
        });
        return made;
    }();
    return *hosts;
}

bool smilURLContains(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

std::string QOLMSMILParser::clientSideAdServerHost() {
    std::lock_guard lock(smilAdServerHosts().mutex);
    return smilAdServerHosts().clientSide;
}

void QOLMSMILParser::setClientSideAdServerHost(std::string host) {
    std::lock_guard lock(smilAdServerHosts().mutex);
    smilAdServerHosts().clientSide = std::move(host);
}

std::string QOLMSMILParser::secondAdServerHost() {
    std::lock_guard lock(smilAdServerHosts().mutex);
    return smilAdServerHosts().second;
}

void QOLMSMILParser::setSecondAdServerHost(std::string host) {
    std::lock_guard lock(smilAdServerHosts().mutex);
    smilAdServerHosts().second = std::move(host);
}

int QOLMSMILParser::adCallTypeForURLString(const std::string& urlString) const {
    if (smilURLContains(urlString, clientSideAdServerHost())) return 2;
    if (smilURLContains(urlString, "Request.jsp") || smilURLContains(urlString, "request.php")) return 1;
    return 0;
}

bool QOLMSMILParser::isURLAdCall(const std::string& urlString) const {
    return smilURLContains(urlString, secondAdServerHost()) || smilURLContains(urlString, clientSideAdServerHost()) ||
           smilURLContains(urlString, "Request.jsp") || smilURLContains(urlString, "request.php");
}

std::int64_t QOLMSMILParser::MBRBitrateFromURL(const std::optional<std::string>& urlString) const {
    if (!urlString || urlString->empty()) return -1;
    std::vector<std::string> pieces = platform::strings::split(*urlString, ".m3u8");
    if (pieces.size() < 2) return -1;
    std::vector<std::string> parts = platform::strings::split(pieces.front(), "_");
    return platform::text_reading::integerValue(parts.back());
}

void QOLMSMILParser::parseVideoNodeWithAttributes(const platform::Value& attributes) {
    if (!attributes.isDictionary()) return;
    platform::Value srcValue = attributes["src"];
    const std::string* src = srcValue.asString();
    if (!src) return;
    if (isURLAdCall(*src) && !attributes["tags"].isNone()) return;
    std::string lower = platform::strings::asciiLowercase(*src);
    // Only HLS variants play here; RTMP streams are of no use to the player.
    if (lower.find(".m3u8") == std::string::npos || lower.find("rtmp://") != std::string::npos) return;

    auto text = [&](const char* key) {
        platform::Value value = attributes[key];
        return value.isString() ? value.string() : std::string("0");
    };
    std::string rate = text("system-bitrate");
    std::int64_t bitRate = MBRBitrateFromURL(*src);
    platform::Value record = platform::Value::dictionary({
        {"src", platform::Value(platform::percentDecode(*src))},
        {"rate", platform::Value(rate)},
        {"width", platform::Value(rate == "0" ? std::string("0") : text("width"))},
        {"height", platform::Value(rate == "0" ? std::string("0") : text("height"))},
        {"bitRate", platform::Value(bitRate)},
    });
    unsortedContentMBRVideoVOs_[bitRate] = record;
}

void QOLMSMILParser::parserDidStartDocument(platform::XMLParser& parser) {
    QOLMXMLParser::parserDidStartDocument(parser);
    unsortedContentMBRVideoVOs_.clear();
}

void QOLMSMILParser::parserDidEndDocument(platform::XMLParser& parser) {
    const platform::Value& result = content();
    if (result.isDictionary()) {
        platform::Value node = result["ContentNode"];
        platform::Value captionText = node.isDictionary() ? node["tp:ClosedCaptionURL"] : platform::Value();
        // Only text that forms a URL is kept.
        result.set("ClosedCaptionURL", captionText.isString() ? platform::Value::urlWithString(captionText.string())
                                                              : platform::Value());
        platform::Value sorted = platform::Value::array();
        for (auto it = unsortedContentMBRVideoVOs_.rbegin(); it != unsortedContentMBRVideoVOs_.rend(); ++it)
            sorted.push(it->second);
        result.set("SortedContentMBRVideoVOs", sorted);
    }
    QOLMXMLParser::parserDidEndDocument(parser);
}
