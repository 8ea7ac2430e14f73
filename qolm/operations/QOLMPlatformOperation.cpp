#include "QOLMPlatformOperation.h"

#include <cmath>
#include <limits>
#include <vector>

#include "NSDictionary_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMMPXSMILParser.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "platform/net/HTTPSession.h"

using platform::Value;

namespace {

constexpr const char* kPlatformCallPIDPlaceholder = "$PID$";
constexpr const char* kPlatformNoMediaText = "Media is not available";

std::optional<std::string> smilNodeString(const Value& node, std::string_view key) {
    if (!node.isDictionary()) return std::nullopt;
    Value value = node[key];
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

// The media id inside tracking data such as "a=1|cid=abc,def,ghi|z": the
// first "|" piece that names a "cid=", its middle value when it lists three
// or more; "" when there is none.
std::string smilMediaIDFromTrackingData(const std::optional<std::string>& trackingData) {
    if (!trackingData) return "";
    for (const std::string& piece : platform::strings::split(*trackingData, "|")) {
        if (piece.find("cid=") == std::string::npos) continue;
        std::string rest = platform::strings::replaceAll(piece, "cid=", "");
        if (rest.find(',') != std::string::npos) {
            std::vector<std::string> parts = platform::strings::split(rest, ",");
            if (parts.size() >= 3) return parts[1];
        }
        return rest;
    }
    return "";
}

// minutes × 60 + seconds, held at the ends of the 64-bit range: the texts
// come from the network.
long long smilSaturatingChapterSeconds(long long minutes, long long seconds) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    long long total;
    if (__builtin_mul_overflow(minutes, 60, &total)) total = minutes < 0 ? kMin : kMax;
    if (__builtin_add_overflow(total, seconds, &total)) total = seconds < 0 ? kMin : kMax;
    return total;
}

// "m:ss" chapter ends, "," separated, in seconds. A piece without a ":" is
// read as seconds alone, as the end-credits time reads a single number.
Value smilChapterEndTimes(const std::optional<std::string>& chapterStartTimes) {
    Value times = Value::array();
    if (!chapterStartTimes || chapterStartTimes->empty()) return times;
    for (const std::string& piece : platform::strings::split(*chapterStartTimes, ",")) {
        std::vector<std::string> parts = platform::strings::split(piece, ":");
        long long first = platform::text_reading::integerValue(parts[0]);
        times.push(parts.size() < 2 ? Value(first)
                                    : Value(smilSaturatingChapterSeconds(
                                          first, platform::text_reading::integerValue(parts[1]))));
    }
    return times;
}

}  // namespace

std::shared_ptr<QOLMPlatformResourceConfiguration> QOLMPlatformOperation::platformResourceConfig() const {
    std::lock_guard lock(configurationMutex_);
    return platformResourceConfig_;
}

void QOLMPlatformOperation::setPlatformResourceConfig(std::shared_ptr<QOLMPlatformResourceConfiguration> configuration) {
    std::lock_guard lock(configurationMutex_);
    platformResourceConfig_ = std::move(configuration);
}

std::string QOLMPlatformOperation::platformCallURLString(const std::optional<std::string>& multiBitRateURLString,
                                                         const std::optional<std::string>& pid) {
    std::string segment = platform::percentEncodePathSegment(pid.value_or(""));
    std::string call = multiBitRateURLString.value_or("");
    if (call.find(kPlatformCallPIDPlaceholder) != std::string::npos)
        return platform::strings::replaceAll(call, kPlatformCallPIDPlaceholder, segment);
    return call + segment;
}

std::int64_t QOLMPlatformOperation::endChapterTimeInSecondsFromDurationString(
    const std::optional<std::string>& duration) {
    return QOLMEndChapterTimeInSeconds(duration);
}

void QOLMPlatformOperation::main() {
    auto configuration = platformResourceConfig();
    std::optional<std::string> pid = configuration ? configuration->pid() : std::nullopt;
    std::optional<std::string> call = configuration ? configuration->multiBitRateURLString() : std::nullopt;

    platform::HTTPRequest request(platformCallURLString(call, pid));
    // The document is read afresh every time.
    request.cachePolicy = platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.maximumBodyBytes = platform::HTTPBodyLimits::kFeed;
    platform::HTTPSession session;
    platform::HTTPResult result = session.fetchSynchronously(std::move(request));

    bool holdsSMIL = result.data.find("<smil") != std::string::npos;
    platform::ErrorPtr fetchError = result.error;
    // An error page is a failed fetch. A SMIL document is read whatever the
    // status, since the platform reports errors such as a geo block inside
    // it, and so is the platform's plain "no media" answer.
    if (!fetchError && !holdsSMIL && result.data != kPlatformNoMediaText)
        platform::HTTPResponseSerializer::data().validateResponse(result.response, result.data, &fetchError);
    if (fetchError) {
        reportErrorWithCode(rawValue(QOLMErrorEvent::smilData),
                            platform::format("Error fetching data for SMIL operation using PID: %@\n%@",
                                             pid ? Value(*pid) : Value(), fetchError->localizedDescription()));
    }
    if (result.data == kPlatformNoMediaText || !holdsSMIL || !platform::strings::isValidUTF8(result.data))
        reportErrorWithCode(rawValue(QOLMErrorEvent::videoNotAvailable), "Error while loading Video: No Media");

    if (!result.data.empty()) {
        auto parser = std::make_shared<QOLMMPXSMILParser>();
        parser->setParserDelegate(std::dynamic_pointer_cast<QOLMPlatformOperation>(shared_from_this()));
        parser->parseData(result.data);
    }

    QOLMOperation::main();
    if (!isCancelled()) notifyListeners();
}

void QOLMPlatformOperation::didCompleteWithContentDictionary(QOLMXMLParser&, const Value& content) {
    if (!content.isDictionary()) return;
    Value result = content.mutableCopy();
    Value node = NSDictionary_QOLM::contentNode(result);

    std::optional<std::string> adCall;
    Value adCallValue = result["IMAAdCallURL"];
    if (const std::string* text = adCallValue.asString()) adCall = *text;
    std::optional<std::string> guid = smilNodeString(node, "guid");
    if (adCall && guid) {
        adCall = platform::strings::replaceAll(*adCall, "{mediaReferenceId}", *guid);
        adCall = platform::strings::replaceAll(*adCall, "MPXREFID", *guid);
    }

    std::optional<std::string> src = smilNodeString(node, "src");
    if (!src)
        handleErrorAndCancel(Value::dictionary({{"ErrorEvent", Value(rawValue(QOLMErrorEvent::smilData))},
                                                {"Description", Value("Content node source URL is missing!")}}));
    std::string assetURL = src.value_or("");

    Value mediaID = node.isDictionary() ? node["MediaID"] : Value();
    if (mediaID.isNone()) mediaID = Value(smilMediaIDFromTrackingData(smilNodeString(node, "trackingData")));

    double duration = 0;
    if (node.isDictionary()) {
        Value dur = node["dur"];
        if (dur.isString()) duration = platform::text_reading::doubleValue(dur.string());
        else if (dur.isNumber()) duration = dur.doubleValue();
    }
    if (duration > 0) duration /= 1000;

    Value assetURLs = Value::array();
    Value variants = result["SortedContentMBRVideoVOs"];
    if (variants.isArray())
        for (const Value& record : variants.arrayRef())
            if (record.isDictionary() && !record["src"].isNone()) assetURLs.push(record["src"]);

    Value isLive = node.isDictionary() ? node["IsLive"] : Value();
    if (isLive.isNone()) isLive = Value("false");
    bool stitched = !(isLive.isString() && isLive.string() == "true") && assetURL.find("m3u8") != std::string::npos &&
                    assetURL.find("_tablet.m3u8") == std::string::npos &&
                    assetURL.find("_phone.m3u8") == std::string::npos && assetURLs.count() > 1;

    auto configuration = platformResourceConfig();
    std::optional<std::string> pid = configuration ? configuration->pid() : std::nullopt;
    Value contentVO = Value::dictionary({
        {"PID", pid ? Value(*pid) : Value()},
        {"ContentChapterEndTimes", smilChapterEndTimes(smilNodeString(node, "tp:ChapterStartTimes"))},
        {"AssetURLs", assetURLs},
    });
    Value options = Value::dictionary({
        {"IsAd", Value(false)},
        {"AssetURL", Value(assetURL)},
        {"Title", Value(smilNodeString(node, "title").value_or(""))},
        {"Width", Value(smilNodeString(node, "width").value_or(""))},
        {"Height", Value(smilNodeString(node, "height").value_or(""))},
        {"MediaID", mediaID},
        {"Duration", Value(duration)},
        {"BitRate", Value(-1)},
        {"Profile", Value(0)},
        {"IsLive", isLive},
        {"ContentVO", contentVO},
        {"IsStitched", Value(stitched)},
    });
    result.set("ContentVideoOptions", options);
    if (adCall) result.set("IMAAdCallURL", Value(*adCall));

    setInfo(Value::dictionary({{"Model", Value(QOLMPlatformModelFromContentDictionary(result))}}));
}

void QOLMPlatformOperation::didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& error) {
    const Value& content = parser.content();
    // The document's own error report (a geo block, say) reaches the provider
    // as a fatal error, so that the playlist does not wait for a model.
    if (content.isDictionary() && !content["ErrorEvent"].isNone()) {
        handleErrorAndCancel(content);
        return;
    }
    reportErrorWithCode(rawValue(QOLMErrorEvent::smilParser),
                        "SMIL document could not be read: " + (error ? error->localizedDescription() : std::string()));
}
