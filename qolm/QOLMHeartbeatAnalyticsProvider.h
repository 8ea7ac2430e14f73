#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMSnapshot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kits/VideoHeartbeatKit.h"

class QOLMHeartbeatAnalyticsProvider;

// Answers the heartbeat player plug-in's queries from its provider.
class QOLMHeartbeatVideoPlayerPluginDelegate : public platform::HeartbeatVideoPlayerPluginDelegate {
public:
    explicit QOLMHeartbeatVideoPlayerPluginDelegate(std::shared_ptr<QOLMHeartbeatAnalyticsProvider> provider)
        : provider_(std::move(provider)) {}
    static std::shared_ptr<QOLMHeartbeatVideoPlayerPluginDelegate> initWithProvider(
        std::shared_ptr<QOLMHeartbeatAnalyticsProvider> provider) {
        return std::make_shared<QOLMHeartbeatVideoPlayerPluginDelegate>(std::move(provider));
    }
    std::shared_ptr<QOLMHeartbeatAnalyticsProvider> provider() const { return provider_.lock(); }

    std::shared_ptr<platform::HeartbeatVideoInfo> getVideoInfo() override;
    std::shared_ptr<platform::HeartbeatAdBreakInfo> getAdBreakInfo() override;
    std::shared_ptr<platform::HeartbeatAdInfo> getAdInfo() override;
    std::shared_ptr<platform::HeartbeatChapterInfo> getChapterInfo() override;
    std::shared_ptr<platform::HeartbeatQoSInfo> getQoSInfo() override;

private:
    // Not owning: the provider holds the plug-in that holds this delegate, and
    // a provider played to its end is never destroyed explicitly.
    std::weak_ptr<QOLMHeartbeatAnalyticsProvider> provider_;
};

// The kit's error delegates: each only logs "<tag> ERROR:<message> | <details>".
class QOLMHeartbeatDelegate : public platform::HeartbeatErrorDelegate {
public:
    void onError(const platform::HeartbeatError& error) override;
};
class QOLMAdobeAnalyticsPluginDelegate : public platform::HeartbeatErrorDelegate {
public:
    void onError(const platform::HeartbeatError& error) override;
};
class QOLMHeartbeatPluginDelegate : public platform::HeartbeatErrorDelegate {
public:
    void onError(const platform::HeartbeatError& error) override;
};

// The bridge from the framework's notifications to the video heartbeat kit.
// It keeps the video, ad-break, ad and quality records up to date from each
// notification's snapshot and tells the player plug-in what happens, in the
// order the kit expects. Notifications and the host's calls must come from
// one thread (the main thread).
class QOLMHeartbeatAnalyticsProvider : public std::enable_shared_from_this<QOLMHeartbeatAnalyticsProvider> {
public:
    // A nil server takes the settings' default heartbeat server; a nil
    // publisher the settings' default publisher.
    static std::shared_ptr<QOLMHeartbeatAnalyticsProvider> initWithTrackingServer(
        std::optional<std::string> trackingServer, std::optional<std::string> publisher);
    ~QOLMHeartbeatAnalyticsProvider();
    QOLMHeartbeatAnalyticsProvider(const QOLMHeartbeatAnalyticsProvider&) = delete;
    QOLMHeartbeatAnalyticsProvider& operator=(const QOLMHeartbeatAnalyticsProvider&) = delete;

    const platform::Value& videoMetadata() const { return videoMetadata_; }
    void setVideoMetadata(platform::Value metadata) { videoMetadata_ = std::move(metadata); }
    const std::optional<std::string>& playerName() const { return playerName_; }
    void setPlayerName(std::optional<std::string> name);
    bool playCalled() const { return playCalled_; }
    std::int64_t lastTrackedAdPod() const { return lastTrackedAdPod_; }

    void markComplete();
    void markUnload();
    void clearState();
    void destroy();

    // Records (none before they are made).
    const std::shared_ptr<platform::HeartbeatVideoInfo>& videoInfo() const { return videoInfo_; }
    const std::shared_ptr<platform::HeartbeatAdBreakInfo>& adBreakInfo() const { return adBreakInfo_; }
    const std::shared_ptr<platform::HeartbeatAdInfo>& adInfo() const { return adInfo_; }
    const std::shared_ptr<platform::HeartbeatQoSInfo>& qosInfo() const { return qosInfo_; }
    const std::shared_ptr<platform::HeartbeatChapterInfo>& chapterInfo() const { return chapterInfo_; }

    // The kit's objects (none after destroy).
    const std::shared_ptr<platform::VideoHeartbeat>& videoHeartbeat() const { return videoHeartbeat_; }
    const std::shared_ptr<QOLMHeartbeatVideoPlayerPluginDelegate>& playerDelegate() const { return playerDelegate_; }
    const std::shared_ptr<platform::HeartbeatVideoPlayerPlugin>& playerPlugin() const { return playerPlugin_; }
    const std::shared_ptr<platform::HeartbeatAnalyticsPlugin>& analyticsPlugin() const { return analyticsPlugin_; }
    const std::shared_ptr<platform::HeartbeatPlugin>& hbPlugin() const { return hbPlugin_; }

    // Notification handlers.
    void onPlay(const platform::Notification& notification);
    void onUserPlay(const platform::Notification& notification);
    void onStop(const platform::Notification& notification);
    void onSeekStart(const platform::Notification& notification);
    void onSeekComplete(const platform::Notification& notification);
    void onAdStart(const platform::Notification& notification);
    void onAdComplete(const platform::Notification& notification);
    void onVideoProgress(const platform::Notification& notification);

    // The player name the kit is given.
    std::string effectivePlayerName() const;

private:
    QOLMHeartbeatAnalyticsProvider() = default;

    void registerObservers();
    void onMainVideoLoaded(const QOLMSnapshotPtr& snapshot);
    void fillVideoInfo(const QOLMSnapshotPtr& snapshot, bool atLoad);
    void giveMetadata();

    bool playCalled_ = false;
    std::shared_ptr<platform::HeartbeatChapterInfo> chapterInfo_;
    platform::Value videoMetadata_;
    std::optional<std::string> playerName_;
    std::shared_ptr<platform::VideoHeartbeat> videoHeartbeat_;
    std::shared_ptr<QOLMHeartbeatVideoPlayerPluginDelegate> playerDelegate_;
    std::shared_ptr<platform::HeartbeatVideoPlayerPlugin> playerPlugin_;
    std::shared_ptr<platform::HeartbeatAnalyticsPlugin> analyticsPlugin_;
    std::shared_ptr<platform::HeartbeatPlugin> hbPlugin_;
    std::shared_ptr<platform::HeartbeatVideoInfo> videoInfo_;
    std::shared_ptr<platform::HeartbeatAdBreakInfo> adBreakInfo_;
    std::shared_ptr<platform::HeartbeatAdInfo> adInfo_;
    std::shared_ptr<platform::HeartbeatQoSInfo> qosInfo_;
    std::int64_t lastTrackedAdPod_ = 0;
    std::vector<platform::ObserverToken> observers_;
};

using QOLMHeartbeatAnalyticsProviderPtr = std::shared_ptr<QOLMHeartbeatAnalyticsProvider>;
