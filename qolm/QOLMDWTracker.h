#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMSnapshot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

// Names of the generic framework event (kQOLMEvent, under kQOLMEventNameKey)
// that the data-warehouse tracker answers.
inline constexpr const char* kQOLMDWEventInit = "kQOLMDWEventInit";
inline constexpr const char* kQOLMDWEventSegmentStart = "kQOLMDWEventSegmentStart";
inline constexpr const char* kQOLMDWEventSegmentEnd = "kQOLMDWEventSegmentEnd";
// Outcome of each ping, posted from the worker that sent it: the URL text
// fetched, or the error.
inline constexpr const char* kQOLMDWNetworkPingNotification = "kQOLMDWNetworkPingNotification";
inline constexpr const char* kQOLMDWNetworkErrorNotification = "kQOLMDWNetworkErrorNotification";
inline constexpr const char* kQOLMDWErrorDomain = "ZTRNewsDWTarcking";

// The data-warehouse video tracker: turns the framework's playback
// notifications into beacon lines of key=value pairs and fetches each one
// with a plain GET on a worker of the global queue. Observes the default
// centre for any sender from creation until it goes.
//
// Values are percent-escaped with the URL-query set once (a blank becomes
// "%20"), and "&" and "=" inside a value are escaped too, so no value can
// add or split pairs; "adtitle" is escaped twice, as the warehouse expects.
class QOLMDWTracker : public std::enable_shared_from_this<QOLMDWTracker> {
public:
    // A nil host takes the settings' event prefix, a nil siteid "17", a nil partner "".
    static std::shared_ptr<QOLMDWTracker> initWithHostURLString(std::optional<std::string> hostURLString,
                                                                std::optional<std::string> siteid,
                                                                std::optional<std::string> partner);
    ~QOLMDWTracker();
    QOLMDWTracker(const QOLMDWTracker&) = delete;
    QOLMDWTracker& operator=(const QOLMDWTracker&) = delete;

    // Configuration.
    const std::optional<std::string>& hostURLString() const { return hostURLString_; }
    void setHostURLString(std::optional<std::string> v) { hostURLString_ = std::move(v); }
    const std::optional<std::string>& beaconURLString() const { return beaconURLString_; }
    void setBeaconURLString(std::optional<std::string> v) { beaconURLString_ = std::move(v); }
    const std::string& siteid() const { return siteid_; }
    const std::string& partner() const { return partner_; }
    const std::optional<std::string>& distntwrk() const { return distntwrk_; }
    void setDistntwrk(std::optional<std::string> v) { distntwrk_ = std::move(v); }
    const std::optional<std::string>& adastid() const { return adastid_; }
    void setAdastid(std::optional<std::string> v) { adastid_ = std::move(v); }
    const std::optional<std::string>& medastid() const { return medastid_; }
    void setMedastid(std::optional<std::string> v) { medastid_ = std::move(v); }
    const std::string& beaconSessionID() const { return beaconSessionID_; }
    const std::optional<std::string>& userId() const { return userId_; }
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    const std::optional<std::string>& subscriptionStatus() const { return subscriptionStatus_; }
    void setSubscriptionStatus(std::optional<std::string> v) { subscriptionStatus_ = std::move(v); }
    const std::optional<std::string>& mediaAssetId() const { return mediaAssetId_; }
    void setMediaAssetId(std::optional<std::string> v) { mediaAssetId_ = std::move(v); }
    const std::optional<std::string>& mso() const { return mso_; }
    void setMso(std::optional<std::string> v) { mso_ = std::move(v); }
    platform::CGSize playerSize() const { return playerSize_; }
    void setPlayerSize(platform::CGSize v) { playerSize_ = v; }

    // State between events.
    bool paused() const { return paused_; }
    void setPaused(bool v) { paused_ = v; }
    const std::optional<platform::Date>& pauseStart() const { return pauseStart_; }
    void setPauseStart(std::optional<platform::Date> v) { pauseStart_ = v; }
    bool trackingSegments() const { return trackingSegments_; }
    void setTrackingSegments(bool v) { trackingSegments_ = v; }
    std::int64_t currentSegment() const { return currentSegment_; }
    void setCurrentSegment(std::int64_t v) { currentSegment_ = v; }
    std::int64_t mediaNum() const { return mediaNum_; }
    void setMediaNum(std::int64_t v) { mediaNum_ = v; }
    double lastBeaconPing() const { return lastBeaconPing_; }
    void setLastBeaconPing(double v) { lastBeaconPing_ = v; }
    double lastPeriodicPlayPing() const { return lastPeriodicPlayPing_; }
    void setLastPeriodicPlayPing(double v) { lastPeriodicPlayPing_ = v; }
    double lastContentTime() const { return lastContentTime_; }
    void setLastContentTime(double v) { lastContentTime_ = v; }
    const std::string& mediaAppTagValue() const { return mediaAppTagValue_; }
    const std::string& sessionID() const { return sessionID_; }

    // Event lines (a nil snapshot gives every snapshot fallback).
    std::string urlParamsForInitEvent();
    std::string urlParamsForContentStartEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForSegmentStartEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForAdStartEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForContentEndEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForSegmentEndEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForAdEndEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForPlayEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForPauseEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForUnPauseEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForRewindEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForForwardEvent(const QOLMSnapshotPtr& snapshot);
    // None while the snapshot carries an ad model.
    std::optional<std::string> urlParamsForBeaconEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForFullScreenEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForNormalScreenEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForShareEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForShareNetworkEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForRelatedEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForRelatedClickEvent(const QOLMSnapshotPtr& snapshot);
    std::string urlParamsForForcedEndEvent(const QOLMSnapshotPtr& snapshot);

    // Parameters ("key=value", the value escaped).
    std::string eventTimestampParam() const;
    std::string eventNameParam(const std::string& name) const;
    std::string siteIDParam() const;
    std::string userIDParam(const std::optional<std::string>& userId) const;
    std::string subscriptionStatusParam(const std::optional<std::string>& status) const;
    std::string contentGUIDParam(const QOLMSnapshotPtr& snapshot, bool forAd) const;
    std::string mediaApplicationIdentifierParam() const;
    std::string sourceHostParam() const;
    std::string pageURLParam() const;
    std::string componentIDParam() const;
    std::string playerTimeForTimeInterval(double sessionTime) const;
    std::string playerSizeParam() const;
    std::string videoSizeParam(const QOLMSnapshotPtr& snapshot) const;
    std::string bandwidth() const;
    std::string bitrateParam(const QOLMSnapshotPtr& snapshot) const;
    std::string mediaAssetTypeIDParamByQOLMSnapshotRecord(const QOLMSnapshotPtr& snapshot) const;
    // The value of "medastid" for a snapshot's asset type id.
    std::string mediaAssetTypeIDParam(const std::optional<std::string>& mediaAssetTypeId, bool live) const;
    std::string mediaIDParam(const QOLMSnapshotPtr& snapshot) const;
    std::string mediaTitleParam(const QOLMSnapshotPtr& snapshot) const;
    std::string mediaLengthParam(const QOLMSnapshotPtr& snapshot) const;
    std::string mediaNumParam() const;
    std::string mediaReleaseIDParam(const QOLMSnapshotPtr& snapshot) const;
    std::string mediaTimeForEvent(const QOLMSnapshotPtr& snapshot);
    // "5", "4", "3" or "false" (the value only).
    std::string streamTypeValueForAssetType(const std::optional<std::string>& assetType) const;
    std::string streamTypeParamForAssetType(const QOLMSnapshotPtr& snapshot) const;
    std::string liveStreamStatusParamWithLiveStatus(bool liveStatus, bool liveClipStatus) const;
    std::string partnerParam() const;
    std::string distributionNetworkParam() const;
    std::string deviceInfoParam() const;
    std::string environmentParam() const;
    std::string appSectionParam(const QOLMSnapshotPtr& snapshot) const;
    std::string gestureValueParam(const QOLMSnapshotPtr& snapshot) const;
    std::string segmentNameValuePairs(const QOLMSnapshotPtr& snapshot) const;
    std::string multipleServiceOperatorID() const;
    std::string adIDParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adAssetTypeIDParam() const;
    std::string adTitleParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adLengthParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adTimeParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adTypeParam() const;
    std::string adPositionParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adPodParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adPodPositionParam(const QOLMSnapshotPtr& snapshot) const;
    std::string adNumber(const QOLMSnapshotPtr& snapshot) const;
    std::string pauseDurationForEvent(const std::string& event);
    std::string seekEventDuration(const QOLMSnapshotPtr& snapshot) const;
    std::string beaconSessionIdentifierParam() const;
    std::string beaconUserIdentifierParam(const QOLMSnapshotPtr& snapshot) const;
    std::string beaconPlatformParam() const;
    std::string beaconEpisodeParam(const QOLMSnapshotPtr& snapshot) const;
    std::string beaconPremiumParam(const QOLMSnapshotPtr& snapshot) const;
    std::string beaconAffiliateParamFromMediaAssetTypeID(const QOLMSnapshotPtr& snapshot) const;

    // Sending.
    void makeTrackingCallWithURLParams(const std::string& line);
    void makeBeaconCallWithURLParams(const std::optional<std::string>& line);
    void makeTrackingCallWithUrlToPing(const std::string& urlText);
    // The prefix and line as one URL, its stray characters escaped.
    static std::string encodedURL(const std::string& prefix, const std::string& line);

    // Routing.
    void registerObservers();
    void routeEventFromNotification(const platform::Notification& notification);
    void makeTrackingCallForContentStartFromNotification(const platform::Notification& notification);
    void makeContentStartCallIfNeeded(const QOLMSnapshotPtr& snapshot);
    void makeTrackingCallForContentEndFromNotification(const platform::Notification& notification);
    void makeTrackingCallForAdStartFromNotification(const platform::Notification& notification);
    void makeTrackingCallForAdEndFromNotification(const platform::Notification& notification);
    void makeTrackingCallForPlayFromNotification(const platform::Notification& notification);
    void makeTrackingCallForPauseFromNotification(const platform::Notification& notification);
    void makeTrackingCallForBeaconFromNotification(const platform::Notification& notification);
    void makePeriodicPlayCallFromNotification(const platform::Notification& notification);
    void makeTrackingCallForSeekFromNotification(const platform::Notification& notification);
    void resetForNewVideo();

    // Seconds a ping waits for its answer.
    static constexpr double kPingTimeout = 30;

private:
    QOLMDWTracker() = default;

    std::string contentLineStart(const std::string& event);
    std::string adBlock(const QOLMSnapshotPtr& snapshot) const;
    std::string pauseLikeLine(const std::string& event, const QOLMSnapshotPtr& snapshot, const std::string& extra);
    std::string shareLikeLine(const std::string& event, const QOLMSnapshotPtr& snapshot, bool gestvalBeforePart,
                              bool withAdBlock);

    std::optional<std::string> hostURLString_;
    std::string siteid_;
    std::string partner_;
    std::optional<std::string> distntwrk_;
    std::optional<std::string> adastid_;
    std::optional<std::string> medastid_;
    std::optional<std::string> beaconURLString_;
    std::string beaconSessionID_;
    std::optional<std::string> userId_;
    std::optional<std::string> subscriptionStatus_;
    std::optional<std::string> mediaAssetId_;
    std::optional<std::string> mso_;
    platform::CGSize playerSize_{0, 0};

    bool paused_ = false;
    std::optional<platform::Date> pauseStart_;
    bool trackingSegments_ = false;
    std::int64_t currentSegment_ = 0;
    std::int64_t mediaNum_ = 0;
    double lastBeaconPing_ = 0;
    double lastPeriodicPlayPing_ = 0;
    double lastContentTime_ = 0;
    std::string mediaAppTagValue_;
    std::string sessionID_;

    std::vector<platform::ObserverToken> observers_;
};

using QOLMDWTrackerPtr = std::shared_ptr<QOLMDWTracker>;
