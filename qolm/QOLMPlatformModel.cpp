#include "QOLMPlatformModel.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "NSDictionary_QOLM.h"
#include "QOLMPlatformContentMBRVariant.h"
#include "platform/foundation/URL.h"

namespace {

const qolm_kvc::Property<QOLMPlatformModel> kPlatformModelProperties[] = {
    QOLM_KVC_PROPERTY(QOLMPlatformModel, closedCaptionURLString, setClosedCaptionURLString),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, aired, setAired),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, genreZTR, setGenreZTR),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, dynamicStreaming, setDynamicStreaming),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, embeddable, setEmbeddable),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, internal, setInternal),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, live, setLive),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, liveCDN, setLiveCDN),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, protectedContent, setProtectedContent),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, noAd, setNoAd),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, primaryCategory, setPrimaryCategory),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, repeatFlag, setRepeatFlag),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, sourcePartner, setSourcePartner),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tvRating, setTvRating),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, vtag, setVtag),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, watermarkPlayback, setWatermarkPlayback),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, abstract, setAbstract),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, artist, setArtist),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, categories, setCategories),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, clipBegin, setClipBegin),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, copyright, setCopyright),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, dPRAired, setDPRAired),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, endCreditsChapterTime, setEndCreditsChapterTime),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, excludeNielsenTracking, setExcludeNielsenTracking),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, noSkip, setNoSkip),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, duration, setDuration),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, mPXRefID, setMPXRefID),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, height, setHeight),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, width, setWidth),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, keywords, setKeywords),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, provider, setProvider),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, ratings, setRatings),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, sMPTETTCCURL, setSMPTETTCCURL),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, src, setSrc),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, title, setTitle),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tags, setTags),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpChapterStartTimes, setTpChapterStartTimes),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpClosedCaptionURLString, setTpClosedCaptionURLString),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpEpisodeFlag, setTpEpisodeFlag),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpEpisodeNumber, setTpEpisodeNumber),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpPrimaryCategoryName, setTpPrimaryCategoryName),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpSeasonNumber, setTpSeasonNumber),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, tpSeriesTitle, setTpSeriesTitle),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, trackingData, setTrackingData),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, type, setType),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentURL, setContentURL),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoAssetURL, setContentVideoAssetURL),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoBitrate, setContentVideoBitrate),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoAssetURLs, setContentVideoAssetURLs),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoChapterEndTimes, setContentVideoChapterEndTimes),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoPid, setContentVideoPid),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoDuration, setContentVideoDuration),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoIsAd, setContentVideoIsAd),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoIsLive, setContentVideoIsLive),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoIsStitched, setContentVideoIsStitched),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoMediaID, setContentVideoMediaID),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoProfile, setContentVideoProfile),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoTitle, setContentVideoTitle),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoWidth, setContentVideoWidth),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentVideoHeight, setContentVideoHeight),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, contentMBRVariants, setContentMBRVariants),
    QOLM_KVC_PROPERTY(QOLMPlatformModel, imaAdCallURL, setImaAdCallURL),
};

// Feed values of an unexpected kind read as absent, false or 0 rather than raising.
std::optional<std::string> platformModelStringReading(const platform::Value& v) {
    if (const std::string* s = v.asString()) return *s;
    return std::nullopt;
}

bool platformModelBoolReading(const platform::Value& v) { return (v.isString() || v.isNumber()) && v.boolValue(); }

std::int64_t platformModelIntegerReading(const platform::Value& v) {
    return v.isString() || v.isNumber() ? v.integerValue() : 0;
}

platform::Value platformModelArrayReading(const platform::Value& v) { return v.isArray() ? v : platform::Value(); }

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMPlatformModel, QOLMKeyValueCodingRoot,
                   std::span<const qolm_kvc::Property<QOLMPlatformModel>>(kPlatformModelProperties))

void QOLMPlatformModel::setContentVideoAssetURLs(const platform::Value& v) {
    contentVideoAssetURLs_ = v.isArray() ? v.deepCopy() : platform::Value();
}

void QOLMPlatformModel::setContentVideoChapterEndTimes(const platform::Value& v) {
    contentVideoChapterEndTimes_ = v.isArray() ? v.deepCopy() : platform::Value();
}

void QOLMPlatformModel::setContentMBRVariants(const platform::Value& v) {
    contentMBRVariants_ = v.isArray() ? v.mutableCopy() : platform::Value();
}

std::int64_t QOLMEndChapterTimeInSeconds(const std::optional<std::string>& duration) {
    if (!duration) return 0;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = duration->find(':', start);
        parts.push_back(duration->substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    double total = 0;
    double factor = 1;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        total = std::trunc(total + static_cast<double>(platform::text_reading::intValue(*it)) * factor);
        factor *= 60;
    }
    // Clamped so that absurd texts cannot overflow the conversion.
    if (!(total < 9.2e18)) return INT64_MAX;
    if (!(total > -9.2e18)) return INT64_MIN;
    return static_cast<std::int64_t>(total);
}

QOLMPlatformModelPtr QOLMPlatformModelFromContentDictionary(const platform::Value& content) {
    auto model = std::make_shared<QOLMPlatformModel>();
    if (!content.isDictionary()) return model;
    platform::Value node = NSDictionary_QOLM::contentNode(content);
    platform::Value options = NSDictionary_QOLM::contentVideoOptions(content);
    platform::Value vo = NSDictionary_QOLM::contentVO(content);

    platform::Value captionURL = content["ClosedCaptionURL"];
    model->setClosedCaptionURLString(captionURL.isURL() ? std::optional<std::string>(captionURL.url().absoluteString())
                                                        : platformModelStringReading(captionURL));
    model->setAired(platformModelBoolReading(node["Aired"]));
    model->setGenreZTR(platformModelStringReading(node["ZTRGenre"]));
    model->setDynamicStreaming(platformModelBoolReading(node["DynamicStreaming"]));
    model->setEmbeddable(platformModelBoolReading(node["Embeddable"]));
    model->setInternal(platformModelBoolReading(node["Internal"]));
    model->setLive(platformModelBoolReading(node["IsLive"]));
    model->setLiveCDN(platformModelStringReading(node["IsLiveCDN"]));
    model->setProtectedContent(platformModelBoolReading(node["IsProtected"]));
    model->setNoAd(platformModelBoolReading(node["NoAd"]));
    model->setPrimaryCategory(platformModelStringReading(node["PrimaryCategory"]));
    model->setRepeatFlag(platformModelBoolReading(node["RepeatFlag"]));
    model->setSourcePartner(platformModelStringReading(node["SourcePartner"]));
    model->setTvRating(platformModelBoolReading(node["TVRating"]));
    model->setVtag(platformModelStringReading(node["VTAG"]));
    model->setWatermarkPlayback(platformModelBoolReading(node["WatermarkPlayback"]));
    model->setAbstract(platformModelStringReading(node["abstract"]));
    model->setArtist(platformModelStringReading(node["artist"]));
    model->setCategories(platformModelStringReading(node["categories"]));
    model->setClipBegin(platformModelStringReading(node["clipBegin"]));
    model->setCopyright(platformModelStringReading(node["copyright"]));
    model->setDPRAired(platformModelBoolReading(node["dPRAired"]));
    model->setEndCreditsChapterTime(
        QOLMEndChapterTimeInSeconds(platformModelStringReading(node["endCreditsChapterTime"])));
    model->setExcludeNielsenTracking(platformModelBoolReading(node["excludeNielsenTracking"]));
    model->setNoSkip(platformModelBoolReading(node["no-skip"]));
    model->setDuration(platformModelStringReading(node["dur"]));
    model->setMPXRefID(platformModelStringReading(node["guid"]));
    model->setHeight(platformModelStringReading(node["height"]));
    model->setWidth(platformModelStringReading(node["width"]));
    model->setKeywords(platformModelStringReading(node["keywords"]));
    model->setProvider(platformModelStringReading(node["provider"]));
    model->setRatings(platformModelStringReading(node["ratings"]));
    model->setSMPTETTCCURL(platformModelStringReading(node["sMPTE-TTCCURL"]));
    model->setSrc(platformModelStringReading(node["src"]));
    model->setTitle(platformModelStringReading(node["title"]));
    model->setTags(platformModelStringReading(node["tags"]));
    model->setTpChapterStartTimes(platformModelStringReading(node["tp:ChapterStartTimes"]));
    model->setTpClosedCaptionURLString(platformModelStringReading(node["tp:ClosedCaptionURL"]));
    model->setTpEpisodeFlag(platformModelBoolReading(node["tp:EpisodeFlag"]));
    model->setTpEpisodeNumber(platformModelStringReading(node["tp:EpisodeNumber"]));
    model->setTpPrimaryCategoryName(platformModelStringReading(node["tp:PrimaryCategoryName"]));
    model->setTpSeasonNumber(platformModelStringReading(node["tp:SeasonNumber"]));
    model->setTpSeriesTitle(platformModelStringReading(node["tp:SeriesTitle"]));
    model->setTrackingData(platformModelStringReading(node["trackingData"]));
    model->setType(platformModelStringReading(node["type"]));
    model->setContentURL(platformModelStringReading(content["ContentURL"]));
    model->setContentVideoAssetURL(platformModelStringReading(options["AssetURL"]));
    model->setContentVideoAssetURLs(platformModelArrayReading(vo["AssetURLs"]));
    model->setContentVideoChapterEndTimes(platformModelArrayReading(vo["ContentChapterEndTimes"]));
    model->setContentVideoPid(platformModelStringReading(vo["PID"]));
    model->setContentVideoDuration(platformModelIntegerReading(options["Duration"]));
    model->setContentVideoIsAd(platformModelBoolReading(options["IsAd"]));
    model->setContentVideoIsLive(platformModelBoolReading(options["IsLive"]));
    model->setContentVideoIsStitched(platformModelBoolReading(options["IsStitched"]));
    model->setContentVideoMediaID(platformModelStringReading(options["MediaID"]));
    model->setContentVideoProfile(platformModelIntegerReading(options["Profile"]));
    model->setContentVideoTitle(platformModelStringReading(options["Title"]));
    model->setContentVideoWidth(platformModelIntegerReading(options["Width"]));
    model->setContentVideoHeight(platformModelIntegerReading(options["Height"]));

    platform::Value records = content["SortedContentMBRVideoVOs"];
    if (records.isArray()) {
        platform::Value variants = platform::Value::array();
        for (const platform::Value& record : records.arrayRef()) {
            if (!record.isDictionary()) continue;
            auto variant = std::make_shared<QOLMPlatformContentMBRVariant>();
            variant->setBitrate(platformModelIntegerReading(record["bitRate"]));
            variant->setHeight(platformModelIntegerReading(record["height"]));
            variant->setWidth(platformModelIntegerReading(record["width"]));
            variant->setRate(platformModelIntegerReading(record["rate"]));
            variant->setSrc(platformModelStringReading(record["src"]));
            variants.push(platform::Value(variant));
        }
        if (variants.count() > 0) model->setContentMBRVariants(variants);
    }
    model->setImaAdCallURL(platformModelStringReading(content["IMAAdCallURL"]));
    return model;
}
