#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMSnapshot.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kits/AudienceMeterKit.h"
#include "platform/media/AVPlayer.h"

// Status texts of the tracker (object: the text), and its playhead tick.
inline constexpr const char* kQOLMNielsenPingNotification = "kQOLMNielsenPingNotification";
inline constexpr const char* kQOLMNielsenHeartbeatNotification = "kQOLMNielsenHeartbeatNotification";

// Connects one player to the timed-metadata audience meter: the app's
// identity at construction, content plays, stops and metadata from the
// framework's notifications, the playhead every 2 s of playback and, in
// linear mode, the vendor's ID3 frames. Every step posts a status text.
// Nothing in the app makes one; a host would hold it for its player's life.
class QOLMNielsenTracker : public std::enable_shared_from_this<QOLMNielsenTracker> {
public:
    // Nil with the error when the meter cannot be configured.
    static std::shared_ptr<QOLMNielsenTracker> initWithAppId(
        const std::optional<std::string>& appId, const std::optional<std::string>& appVersion,
        const std::optional<std::string>& appName, const std::optional<std::string>& sfCode,
        const std::optional<std::string>& dma, const std::optional<std::string>& cCode,
        const std::optional<std::string>& channelInfo, platform::ErrorPtr* error);
    ~QOLMNielsenTracker();
    QOLMNielsenTracker(const QOLMNielsenTracker&) = delete;
    QOLMNielsenTracker& operator=(const QOLMNielsenTracker&) = delete;

    std::shared_ptr<platform::AudienceMeter> configureNielsenMeterWithApplicationInfo(const std::string& applicationInfo,
                                                                                       platform::ErrorPtr* error);
    // Acts only for a player (AVPlayer).
    void setPlayer(const platform::Value& player);
    void teardownNielsenManager();
    static std::optional<std::string> convertObjectToJSONString(const platform::Value& object, platform::ErrorPtr* error);

    // Handlers.
    void reportContentStart(const platform::Notification& notification);
    void reportEndMarker(const platform::Notification& notification);
    void reportPlayheadPosition(const platform::Notification& notification);
    void reportTimedMetadata(const platform::Notification& notification);
    void reportMeteringError(const platform::Notification& notification);
    void reportStatusUpdate(const platform::Notification& notification);
    void adStarted(const platform::Notification& notification);
    void adEnded(const platform::Notification& notification);
    void playCalled();
    void stop();
    void restart();
    void configureHeartbeatObserver();

    // JSON texts.
    std::string applicationInformation() const;
    std::optional<std::string> channelInformation() const;

    const std::optional<std::string>& appId() const { return appId_; }
    const std::optional<std::string>& appVersion() const { return appVersion_; }
    const std::optional<std::string>& appName() const { return appName_; }
    const std::optional<std::string>& sfCode() const { return sfCode_; }
    const std::optional<std::string>& dma() const { return dma_; }
    const std::optional<std::string>& cCode() const { return cCode_; }
    const std::optional<std::string>& channelInfo() const { return channelInfo_; }
    const std::optional<std::string>& nolDevDebug() const { return nolDevDebug_; }
    void setNolDevDebug(std::optional<std::string> v) { nolDevDebug_ = std::move(v); }
    const std::shared_ptr<platform::AudienceMeter>& nielsenMeter() const { return nielsenMeter_; }
    std::shared_ptr<platform::AVPlayer> player() const { return player_.lock(); }
    bool isMTVR() const { return isMTVR_; }
    void setIsMTVR(bool v) { isMTVR_ = v; }
    bool isAd() const { return isAd_; }
    bool isLive() const { return isLive_; }
    const std::optional<std::string>& mediaAssetId() const { return mediaAssetId_; }
    const std::optional<std::string>& lastVideoMetadata() const { return lastVideoMetadata_; }
    const platform::ObjectPtr& heartbeatObserver() const { return heartbeatObserver_; }

private:
    QOLMNielsenTracker() = default;
    void postStatus(const std::string& text) const;
    std::string metadataLength(const QOLMSnapshotPtr& snapshot) const;

    std::optional<std::string> appId_, appVersion_, appName_, sfCode_, dma_, cCode_, channelInfo_;
    std::optional<std::string> nolDevDebug_;
    std::shared_ptr<platform::AudienceMeter> nielsenMeter_;
    std::weak_ptr<platform::AVPlayer> player_;
    bool isMTVR_ = false;
    bool isAd_ = false;
    bool isLive_ = false;
    std::optional<std::string> mediaAssetId_;
    std::optional<std::string> lastVideoMetadata_;
    platform::Value configurationMap_ = platform::Value::dictionary();
    platform::ObjectPtr heartbeatObserver_;
    std::vector<platform::ObserverToken> observers_;
};

using QOLMNielsenTrackerPtr = std::shared_ptr<QOLMNielsenTracker>;
