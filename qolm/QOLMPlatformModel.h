#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMKeyValueCoding.h"

// The content metadata of one media-platform video, as its SMIL document
// gives it. Strings and arrays are copies; a value of another kind set into
// one of them leaves it empty.
class QOLMPlatformModel : public QOLMKeyValueCodingRoot {
public:
    QOLMPlatformModel() = default;

    const std::optional<std::string>& closedCaptionURLString() const { return closedCaptionURLString_; }
    void setClosedCaptionURLString(std::optional<std::string> v) { closedCaptionURLString_ = std::move(v); }
    bool aired() const { return aired_; }
    void setAired(bool v) { aired_ = v; }
    const std::optional<std::string>& genreZTR() const { return genreZTR_; }
    void setGenreZTR(std::optional<std::string> v) { genreZTR_ = std::move(v); }
    bool dynamicStreaming() const { return dynamicStreaming_; }
    void setDynamicStreaming(bool v) { dynamicStreaming_ = v; }
    bool embeddable() const { return embeddable_; }
    void setEmbeddable(bool v) { embeddable_ = v; }
    bool internal() const { return internal_; }
    void setInternal(bool v) { internal_ = v; }
    bool live() const { return live_; }
    void setLive(bool v) { live_ = v; }
    const std::optional<std::string>& liveCDN() const { return liveCDN_; }
    void setLiveCDN(std::optional<std::string> v) { liveCDN_ = std::move(v); }
    bool protectedContent() const { return protectedContent_; }
    void setProtectedContent(bool v) { protectedContent_ = v; }
    bool noAd() const { return noAd_; }
    void setNoAd(bool v) { noAd_ = v; }
    const std::optional<std::string>& primaryCategory() const { return primaryCategory_; }
    void setPrimaryCategory(std::optional<std::string> v) { primaryCategory_ = std::move(v); }
    bool repeatFlag() const { return repeatFlag_; }
    void setRepeatFlag(bool v) { repeatFlag_ = v; }
    const std::optional<std::string>& sourcePartner() const { return sourcePartner_; }
    void setSourcePartner(std::optional<std::string> v) { sourcePartner_ = std::move(v); }
    bool tvRating() const { return tvRating_; }
    void setTvRating(bool v) { tvRating_ = v; }
    const std::optional<std::string>& vtag() const { return vtag_; }
    void setVtag(std::optional<std::string> v) { vtag_ = std::move(v); }
    bool watermarkPlayback() const { return watermarkPlayback_; }
    void setWatermarkPlayback(bool v) { watermarkPlayback_ = v; }
    const std::optional<std::string>& abstract() const { return abstract_; }
    void setAbstract(std::optional<std::string> v) { abstract_ = std::move(v); }
    const std::optional<std::string>& artist() const { return artist_; }
    void setArtist(std::optional<std::string> v) { artist_ = std::move(v); }
    const std::optional<std::string>& categories() const { return categories_; }
    void setCategories(std::optional<std::string> v) { categories_ = std::move(v); }
    const std::optional<std::string>& clipBegin() const { return clipBegin_; }
    void setClipBegin(std::optional<std::string> v) { clipBegin_ = std::move(v); }
    const std::optional<std::string>& copyright() const { return copyright_; }
    void setCopyright(std::optional<std::string> v) { copyright_ = std::move(v); }
    bool dPRAired() const { return dPRAired_; }
    void setDPRAired(bool v) { dPRAired_ = v; }
    std::int64_t endCreditsChapterTime() const { return endCreditsChapterTime_; }
    void setEndCreditsChapterTime(std::int64_t v) { endCreditsChapterTime_ = v; }
    bool excludeNielsenTracking() const { return excludeNielsenTracking_; }
    void setExcludeNielsenTracking(bool v) { excludeNielsenTracking_ = v; }
    bool noSkip() const { return noSkip_; }
    void setNoSkip(bool v) { noSkip_ = v; }
    const std::optional<std::string>& duration() const { return duration_; }
    void setDuration(std::optional<std::string> v) { duration_ = std::move(v); }
    const std::optional<std::string>& mPXRefID() const { return mPXRefID_; }
    void setMPXRefID(std::optional<std::string> v) { mPXRefID_ = std::move(v); }
    const std::optional<std::string>& height() const { return height_; }
    void setHeight(std::optional<std::string> v) { height_ = std::move(v); }
    const std::optional<std::string>& width() const { return width_; }
    void setWidth(std::optional<std::string> v) { width_ = std::move(v); }
    const std::optional<std::string>& keywords() const { return keywords_; }
    void setKeywords(std::optional<std::string> v) { keywords_ = std::move(v); }
    const std::optional<std::string>& provider() const { return provider_; }
    void setProvider(std::optional<std::string> v) { provider_ = std::move(v); }
    const std::optional<std::string>& ratings() const { return ratings_; }
    void setRatings(std::optional<std::string> v) { ratings_ = std::move(v); }
    const std::optional<std::string>& sMPTETTCCURL() const { return sMPTETTCCURL_; }
    void setSMPTETTCCURL(std::optional<std::string> v) { sMPTETTCCURL_ = std::move(v); }
    const std::optional<std::string>& src() const { return src_; }
    void setSrc(std::optional<std::string> v) { src_ = std::move(v); }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    const std::optional<std::string>& tags() const { return tags_; }
    void setTags(std::optional<std::string> v) { tags_ = std::move(v); }
    const std::optional<std::string>& tpChapterStartTimes() const { return tpChapterStartTimes_; }
    void setTpChapterStartTimes(std::optional<std::string> v) { tpChapterStartTimes_ = std::move(v); }
    const std::optional<std::string>& tpClosedCaptionURLString() const { return tpClosedCaptionURLString_; }
    void setTpClosedCaptionURLString(std::optional<std::string> v) { tpClosedCaptionURLString_ = std::move(v); }
    bool tpEpisodeFlag() const { return tpEpisodeFlag_; }
    void setTpEpisodeFlag(bool v) { tpEpisodeFlag_ = v; }
    const std::optional<std::string>& tpEpisodeNumber() const { return tpEpisodeNumber_; }
    void setTpEpisodeNumber(std::optional<std::string> v) { tpEpisodeNumber_ = std::move(v); }
    const std::optional<std::string>& tpPrimaryCategoryName() const { return tpPrimaryCategoryName_; }
    void setTpPrimaryCategoryName(std::optional<std::string> v) { tpPrimaryCategoryName_ = std::move(v); }
    const std::optional<std::string>& tpSeasonNumber() const { return tpSeasonNumber_; }
    void setTpSeasonNumber(std::optional<std::string> v) { tpSeasonNumber_ = std::move(v); }
    const std::optional<std::string>& tpSeriesTitle() const { return tpSeriesTitle_; }
    void setTpSeriesTitle(std::optional<std::string> v) { tpSeriesTitle_ = std::move(v); }
    const std::optional<std::string>& trackingData() const { return trackingData_; }
    void setTrackingData(std::optional<std::string> v) { trackingData_ = std::move(v); }
    const std::optional<std::string>& type() const { return type_; }
    void setType(std::optional<std::string> v) { type_ = std::move(v); }
    const std::optional<std::string>& contentURL() const { return contentURL_; }
    void setContentURL(std::optional<std::string> v) { contentURL_ = std::move(v); }
    const std::optional<std::string>& contentVideoAssetURL() const { return contentVideoAssetURL_; }
    void setContentVideoAssetURL(std::optional<std::string> v) { contentVideoAssetURL_ = std::move(v); }
    const std::optional<std::string>& contentVideoBitrate() const { return contentVideoBitrate_; }
    void setContentVideoBitrate(std::optional<std::string> v) { contentVideoBitrate_ = std::move(v); }
    const platform::Value& contentVideoAssetURLs() const { return contentVideoAssetURLs_; }
    void setContentVideoAssetURLs(const platform::Value& v);
    const platform::Value& contentVideoChapterEndTimes() const { return contentVideoChapterEndTimes_; }
    void setContentVideoChapterEndTimes(const platform::Value& v);
    const std::optional<std::string>& contentVideoPid() const { return contentVideoPid_; }
    void setContentVideoPid(std::optional<std::string> v) { contentVideoPid_ = std::move(v); }
    std::int64_t contentVideoDuration() const { return contentVideoDuration_; }
    void setContentVideoDuration(std::int64_t v) { contentVideoDuration_ = v; }
    bool contentVideoIsAd() const { return contentVideoIsAd_; }
    void setContentVideoIsAd(bool v) { contentVideoIsAd_ = v; }
    bool contentVideoIsLive() const { return contentVideoIsLive_; }
    void setContentVideoIsLive(bool v) { contentVideoIsLive_ = v; }
    bool contentVideoIsStitched() const { return contentVideoIsStitched_; }
    void setContentVideoIsStitched(bool v) { contentVideoIsStitched_ = v; }
    const std::optional<std::string>& contentVideoMediaID() const { return contentVideoMediaID_; }
    void setContentVideoMediaID(std::optional<std::string> v) { contentVideoMediaID_ = std::move(v); }
    std::int64_t contentVideoProfile() const { return contentVideoProfile_; }
    void setContentVideoProfile(std::int64_t v) { contentVideoProfile_ = v; }
    const std::optional<std::string>& contentVideoTitle() const { return contentVideoTitle_; }
    void setContentVideoTitle(std::optional<std::string> v) { contentVideoTitle_ = std::move(v); }
    std::int64_t contentVideoWidth() const { return contentVideoWidth_; }
    void setContentVideoWidth(std::int64_t v) { contentVideoWidth_ = v; }
    std::int64_t contentVideoHeight() const { return contentVideoHeight_; }
    void setContentVideoHeight(std::int64_t v) { contentVideoHeight_ = v; }
    const platform::Value& contentMBRVariants() const { return contentMBRVariants_; }
    void setContentMBRVariants(const platform::Value& v);
    const std::optional<std::string>& imaAdCallURL() const { return imaAdCallURL_; }
    void setImaAdCallURL(std::optional<std::string> v) { imaAdCallURL_ = std::move(v); }

    std::string className() const override { return "QOLMPlatformModel"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::optional<std::string> closedCaptionURLString_;
    bool aired_ = false;
    std::optional<std::string> genreZTR_;
    bool dynamicStreaming_ = false;
    bool embeddable_ = false;
    bool internal_ = false;
    bool live_ = false;
    std::optional<std::string> liveCDN_;
    bool protectedContent_ = false;
    bool noAd_ = false;
    std::optional<std::string> primaryCategory_;
    bool repeatFlag_ = false;
    std::optional<std::string> sourcePartner_;
    bool tvRating_ = false;
    std::optional<std::string> vtag_;
    bool watermarkPlayback_ = false;
    std::optional<std::string> abstract_;
    std::optional<std::string> artist_;
    std::optional<std::string> categories_;
    std::optional<std::string> clipBegin_;
    std::optional<std::string> copyright_;
    bool dPRAired_ = false;
    std::int64_t endCreditsChapterTime_ = 0;
    bool excludeNielsenTracking_ = false;
    bool noSkip_ = false;
    std::optional<std::string> duration_;
    std::optional<std::string> mPXRefID_;
    std::optional<std::string> height_;
    std::optional<std::string> width_;
    std::optional<std::string> keywords_;
    std::optional<std::string> provider_;
    std::optional<std::string> ratings_;
    std::optional<std::string> sMPTETTCCURL_;
    std::optional<std::string> src_;
    std::optional<std::string> title_;
    std::optional<std::string> tags_;
    std::optional<std::string> tpChapterStartTimes_;
    std::optional<std::string> tpClosedCaptionURLString_;
    bool tpEpisodeFlag_ = false;
    std::optional<std::string> tpEpisodeNumber_;
    std::optional<std::string> tpPrimaryCategoryName_;
    std::optional<std::string> tpSeasonNumber_;
    std::optional<std::string> tpSeriesTitle_;
    std::optional<std::string> trackingData_;
    std::optional<std::string> type_;
    std::optional<std::string> contentURL_;
    std::optional<std::string> contentVideoAssetURL_;
    std::optional<std::string> contentVideoBitrate_;
    platform::Value contentVideoAssetURLs_;
    platform::Value contentVideoChapterEndTimes_;
    std::optional<std::string> contentVideoPid_;
    std::int64_t contentVideoDuration_ = 0;
    bool contentVideoIsAd_ = false;
    bool contentVideoIsLive_ = false;
    bool contentVideoIsStitched_ = false;
    std::optional<std::string> contentVideoMediaID_;
    std::int64_t contentVideoProfile_ = 0;
    std::optional<std::string> contentVideoTitle_;
    std::int64_t contentVideoWidth_ = 0;
    std::int64_t contentVideoHeight_ = 0;
    platform::Value contentMBRVariants_;
    std::optional<std::string> imaAdCallURL_;
};

using QOLMPlatformModelPtr = std::shared_ptr<QOLMPlatformModel>;

// A new model from the media-platform operation's content dictionary (with
// its "ContentVideoOptions"), read with the platform's readings of feed
// values: strings as they are, flags true when the text starts with Y, y, T,
// t or a digit 1-9, integers as the leading integer with fractions cut off.
QOLMPlatformModelPtr QOLMPlatformModelFromContentDictionary(const platform::Value& content);

// "hh:mm:ss" (or fewer parts) in whole seconds; none gives 0.
std::int64_t QOLMEndChapterTimeInSeconds(const std::optional<std::string>& duration);
