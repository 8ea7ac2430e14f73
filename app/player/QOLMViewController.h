/*
 * Joins the view life cycle, the playlist delegate, notification handling and the Cast listeners
 * in one object, because they all read and change the same playback state. Work mostly enters
 * through callbacks: the playlist manager hands over a player, notifications reach the handlers as
 * member pointers, and Cast reports sessions and media status. Subclasses shape the result by
 * overriding the virtual hooks and handlers, while the state stays private behind accessors.
 * Observation tokens are kept in one vector, so clearing it drops the registrations together.
 * Several members have a getter but no setter, which leaves changes to them to this class's own
 * methods.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOLMPlaylistManager.h"
#include "QOLMPlaylistManagerDelegate.h"
#include "QOLMQOLConfig.h"
#include "QOLMResourceProvider.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/kits/AudienceStreamingTag.h"
#include "platform/kits/CastKit.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"

// These types are only named here, since a shared_ptr can hold an incomplete type. Code that
// creates one or calls its methods has to include the full definition.
class QOLMDWTracker;
class QOLMHeartbeatAnalyticsProvider;
class AirplayViewController;

// The app's base screen of every in-app player. It owns the playlist manager
// (and is its delegate), reads the bundle's "QOLM_conf", asks the framework
// for the player configuration, makes the video trackers from its modules,
// observes the framework's notifications from any sender and moves playback
// to and from a Cast receiver. What to play is its subclasses' choice: they
// build the provider in configureAndPlayQOLM.
class QOLMViewController : public platform::UIViewController,
                           public QOLMPlaylistManagerDelegate,
                           public platform::CastSessionManagerListener,
                           public platform::CastRemoteMediaClientListener,
                           public platform::UIPopoverPresentationControllerDelegate {
public:
    // playbackMode values.
    static constexpr int kPlaybackModeNeverCast = 0;
    // The modes are plain int constants and not an enum, so the compiler does not warn when a
    // switch over playbackMode() misses one of them.
    static constexpr int kPlaybackModeLocal = 1;
    static constexpr int kPlaybackModeRemote = 2;

    static constexpr double kAdViewabilityDelay = 3.0;
    static constexpr long kAdMediaType = 200;
    // Notifications are matched by this exact text, spaces and capitals included, so a poster and
    // its observers should both use the constant and not retype the string.
    static constexpr const char* kPlayPauseStateNotification = "QOLM Play Pause State Updated";
    // Starts with its own question mark, so it fits only at the end of an address that has no
    // query yet. An address with a query would end up with two question marks.
    static constexpr const char* kCastContentQuery = "?iu=/7319/kel-dor/ott/ztrnews_chromecast_app";
    // Starts with a slash, so the base it is appended to should end without one: "host" gives
    // "host/assets/chromecast/chromecast-bgd.jpg".
    static constexpr const char* kCastImagePath = "/assets/chromecast/chromecast-bgd.jpg";

    QOLMViewController();
    ~QOLMViewController() override;

    // --- State ---
    const std::shared_ptr<QOLMPlaylistManager>& manager() const { return manager_; }
    // Locks the weak pointer, so the result is null once the player's owners have released it.
    // Keep the result in a local and test that, because two calls in a row can give different
    // answers.
    std::shared_ptr<QOLMPlayer> nPlayer() const { return nPlayer_.lock(); }
    // Returns a reference to the member itself, so a later setResourceProvider changes what the
    // caller sees. Copy the pointer when the provider has to outlive such a change.
    const QOLMResourceProviderPtr& resourceProvider() const { return resourceProvider_; }
    void setResourceProvider(QOLMResourceProviderPtr provider) { resourceProvider_ = std::move(provider); }
    const QOLMQOLConfigPtr& qolConfig() const { return qolConfig_; }
    void setQolConfig(QOLMQOLConfigPtr config) { qolConfig_ = std::move(config); }
    const std::shared_ptr<platform::AVPlayerLayer>& videoLayer() const { return videoLayer_; }
    void setVideoLayer(std::shared_ptr<platform::AVPlayerLayer> layer) { videoLayer_ = std::move(layer); }
    const platform::Value& QOLMConf() const { return QOLMConf_; }
    const platform::Value& partnerID() const { return partnerID_; }
    const platform::Value& IMAOverridenAdCallURLString() const { return IMAOverridenAdCallURLString_; }
    const platform::Value& vidSeg() const { return vidSeg_; }
    void setVidSeg(const platform::Value& segment) { vidSeg_ = segment; }
    const platform::Value& videoContextData() const { return videoContextData_; }
    void setVideoContextData(platform::Value data) { videoContextData_ = std::move(data); }
    bool isAdPlaying() const { return adPlaying_; }
    // A plain store, like the other inline setters: it stops no playback and tells nobody, so the
    // caller has to do whatever must accompany the change.
    void setAdPlaying(bool on) { adPlaying_ = on; }
    const platform::Value& topic() const { return topic_; }
    const platform::Value& topicSlug() const { return topicSlug_; }
    const platform::Value& doorType() const { return doorType_; }
    const platform::Value& slug() const { return slug_; }
    const platform::Value& contentType() const { return contentType_; }
    const std::shared_ptr<QOLMDWTracker>& dwTracker() const { return dwTracker_; }
    const std::shared_ptr<QOLMHeartbeatAnalyticsProvider>& heartbeatAnalyticsProvider() const {
        return heartbeatAnalyticsProvider_;
    }
    const std::shared_ptr<platform::AudienceStreamingTag>& ZTRStreamingTag() const { return ZTRStreamingTag_; }
    void setZTRStreamingTag(std::shared_ptr<platform::AudienceStreamingTag> tag) { ZTRStreamingTag_ = std::move(tag); }
    const platform::Value& ZTRComScoreMetaData() const { return ZTRComScoreMetaData_; }
    void setZTRComScoreMetaData(platform::Value labels) { ZTRComScoreMetaData_ = std::move(labels); }
    // Custom data for media analytics; the base has none to give and throws.
    virtual platform::Value akamaiCustomData() const;
    bool seeking() const { return seeking_; }
    void setSeeking(bool on) { seeking_ = on; }
    bool isTransitioning() const { return transitioning_; }
    void setTransitioning(bool on) { transitioning_ = on; }
    bool isVideoControlHidden() const { return videoControlHidden_; }
    void setVideoControlHidden(bool on) { videoControlHidden_ = on; }
    bool fullplaybackDone() const { return fullplaybackDone_; }
    void setFullplaybackDone(bool on) { fullplaybackDone_ = on; }
    // Read-only even for subclasses: the member is private and has no setter, unlike
    // fullplaybackDone.
    bool playerCleanupDone() const { return playerCleanupDone_; }
    const std::shared_ptr<platform::CastSessionManager>& castSessionManager() const { return castSessionManager_; }
    const std::shared_ptr<platform::CastSession>& castSession() const { return castSession_; }
    // There is no setter, so outside code and subclasses can change the mode only through methods
    // of this class.
    int playbackMode() const { return playbackMode_; }
    const platform::CastMediaInformationPtr& mediaInfo() const { return mediaInfo_; }
    // Defined out of line, unlike the other setters here, so check its definition before treating
    // it as a bare store.
    void setMediaInfo(const platform::CastMediaInformationPtr& information);
    std::shared_ptr<AirplayViewController> airplayController() const { return airplayController_; }
    const std::shared_ptr<platform::Timer>& adTrackingTimer() const { return adTrackingTimer_; }

    // Context given by the opening screen (none when not given).
    void setTopicValue(const platform::Value& v) { topic_ = v; }
    void setTopicSlugValue(const platform::Value& v) { topicSlug_ = v; }
    void setDoorTypeValue(const platform::Value& v) { doorType_ = v; }
    void setSlugValue(const platform::Value& v) { slug_ = v; }
    void setContentTypeValue(const platform::Value& v) { contentType_ = v; }

    // --- Life cycle ---
    void viewDidLoad() override;
    // In UIKit's life cycle this can run many times for one viewDidLoad, for example after a
    // covering screen goes away, so set-up that must happen once does not belong here.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    bool shouldAutorotate() const override { return true; }
    // A bit mask of orientations. shouldAutorotate only permits turning; this mask decides which
    // positions the screen may turn to.
    unsigned supportedInterfaceOrientations() const override;

    // --- Configuration and set-up ---
    void loadQLOMConfig();
    // Not virtual, unlike the playback handlers further down. A method of the same name in a
    // subclass would only hide it, and a member pointer to this one would still run this body.
    void qolcReady(const platform::Notification& notification);
    virtual void configTracking(const QOLMQOLConfigPtr& config);
    void setVideoMetaDataForHB();
    // An override replaces the base registrations entirely unless it calls the base version too.
    virtual void registerNotifications();
    void configureVideoPlayer();
    // Empty and not pure, so a subclass without layer work can leave it out, and an override has
    // no base work to call.
    virtual void configureAVPlayerLayer() {}
    // Not pure either: a subclass that forgets to override it still compiles and gets the base
    // body.
    virtual void configureAndPlayQOLM();
    // The player arrives as an owning pointer, but nPlayer_ is weak, so the screen's reference
    // alone does not keep a player alive.
    void playerForPlayback(const Manager& manager, const std::shared_ptr<QOLMPlayer>& player) override;

    // --- Notification handlers ---
    virtual void playlistStarted(const platform::Notification& notification);
    // The handlers share one signature because Handler requires it. As they are virtual, a pointer
    // such as &QOLMViewController::playlistDone runs the subclass override, so overriding is
    // enough and no second registration is needed.
    virtual void playlistDone(const platform::Notification& notification);
    virtual void qolmContentStarted(const platform::Notification& notification);
    virtual void qolmContentEnded(const platform::Notification& notification);
    virtual void qolmAdslotStarted(const platform::Notification& notification);
    virtual void qolmAdslotEnded(const platform::Notification& notification);
    virtual void qolmAdStarted(const platform::Notification& notification);
    virtual void qolmAdEnded(const platform::Notification& notification);
    virtual void platformLoaded(const platform::Notification& notification);
    virtual void resourceHadNoContent(const platform::Notification& notification);
    virtual void playCalled(const platform::Notification& notification);
    virtual void pauseCalled(const platform::Notification& notification);
    virtual void qolcError(const platform::Notification& notification);
    virtual void qolmResourceConfigFailed(const platform::Notification& notification);
    virtual void resetAppForWillResign(const platform::Notification& notification);
    virtual void resetAppForDidBecomeActive(const platform::Notification& notification);
    virtual void timeJumped(const platform::Notification& notification);
    virtual void playbackStalled(const platform::Notification& notification);
    virtual void playbackResumedFromStall(const platform::Notification& notification);
    virtual void playbackFailed(const platform::Notification& notification);
    virtual void userSeekStarted(const platform::Notification& notification);
    virtual void userSeekEnded(const platform::Notification& notification);
    virtual void qolmAdError(const platform::Notification& notification);
    virtual void ccReceived(const platform::Notification& notification);
    virtual void qolmImaAdPlaybackReady(const platform::Notification& notification);
    virtual void qolmImaAdBuffering(const platform::Notification& notification);
    // The one handler with an empty body here, so progress events do nothing until a subclass
    // overrides it.
    virtual void videoProgressEvent(const platform::Notification& notification) {}

    // --- Ad viewability, times, clean-up ---
    void startAdTrackingTimer();
    // The screen has a single slot for this timer, adTrackingTimer_, so it can keep track of only
    // one at a time.
    void stopAdTrackingTimer();
    void trackVideoAdViewable();
    // Whole seconds toward zero as "mm:ss"; a time that is not finite or
    // not a count of seconds the screen can show reads "00:00".
    static std::string timeStringFromTimeInterval(double seconds);
    // playerCleanupDone_ is private, so an override that skips the base version has no way to set
    // that flag itself.
    virtual void playerCleanup();
    void clearVideo();
    // Dismisses the screen without animation, then runs `closed`; a screen
    // still being presented closes once its presentation has finished.
    void closeScreen(std::function<void()> closed);

    // --- Cast and AirPlay ---
    void didStartCastSession(platform::CastSessionManager&, const std::shared_ptr<platform::CastSession>&) override;
    // In the Cast SDK, resuming means reconnecting to a session that already exists, so the
    // receiver may be playing before this call. The manager comes by reference, while the session
    // comes as a shared pointer that can be kept.
    void didResumeCastSession(platform::CastSessionManager&, const std::shared_ptr<platform::CastSession>&) override;
    // The Cast SDK passes an error only when the session did not end in the normal way, so a null
    // error is an ordinary outcome here.
    void didEndCastSession(platform::CastSessionManager&, const std::shared_ptr<platform::CastSession>&,
                           const platform::ErrorPtr&) override;
    void didFailToStartSession(platform::CastSessionManager&, const platform::ErrorPtr& error) override;
    // Comes from the media client, not the session manager. These are two separate listener
    // interfaces, and being registered with one does not bring the calls of the other.
    void didUpdateMediaStatus(platform::CastRemoteMediaClient&, const platform::CastMediaInformationPtr&) override;
    void didStartMediaSessionWithID(platform::CastRemoteMediaClient&, long sessionID) override;
    // Being const, it cannot store its result in mediaInfo_; a caller who wants it kept has to
    // pass it to setMediaInfo.
    platform::CastMediaInformationPtr buildMediaInformation() const;
    // Neither switch takes an argument, so the session, media and player it works with must be in
    // place before the call.
    void switchToRemotePlayback();
    void switchToLocalPlayback();
    void airplayButtonPressed(const std::shared_ptr<platform::UIView>& sender);

    // --- Popover delegate ---
    std::optional<platform::UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        platform::UIPopoverPresentationController&) override;
    // The filled optional is an explicit yes. An empty one would be a different answer from false,
    // so keep the two apart when changing this.
    std::optional<bool> popoverPresentationControllerShouldDismissPopover(
        platform::UIPopoverPresentationController&) override {
        return true;
    }
    // UIKit sends this when the user dismisses the popover, not when code does, so clean-up needed
    // in both cases cannot rely on this call alone.
    void popoverPresentationControllerDidDismissPopover(platform::UIPopoverPresentationController&) override;

    // The snapshot a framework notification carries, nullptr when none.
    static QOLMSnapshotPtr snapshotOf(const platform::Notification& notification);
    // "iPhone" on a phone, "iPad" on every other idiom.
    static std::string deviceFamilyKey();

    // A fixed string, so a subclass that does not override it reports the base name.
    std::string className() const override { return "QOLMViewController"; }

protected:
    using Handler = void (QOLMViewController::*)(const platform::Notification&);
    // Observes the name from any sender (or the given one) on this screen's behalf.
    void observe(const char* name, Handler handler, const platform::Value& sender = {});
    // Drops base and subclass registrations alike, since both go through observe; there is no way
    // here to remove just one.
    void removeAllObservers() { observers_.clear(); }
    // Gives an owning pointer. A closure that captures it and is then stored in a member, such as
    // afterClose_, keeps the screen alive until that closure is cleared.
    std::shared_ptr<QOLMViewController> selfPointer();

    // Where the player screens read the app's settings file entries for them.
    static platform::Value playerSetting(const char* key);

    // The heartbeat provider's calls; nothing without a provider.
    void heartbeatMarkComplete();
    // Subclasses get these wrappers because the provider type is only forward-declared here, and
    // its member is private.
    void heartbeatMarkUnload();

private:
    void trackCast(const char* state);
    void applyPlatformCallSetting();
    // The trackers of the configuration's modules (QOLMViewController_Trackers.cpp).
    static std::shared_ptr<QOLMDWTracker> makeDWTracker(const std::optional<std::string>& host,
                                                        const std::string& siteid,
                                                        const std::optional<std::string>& partner,
                                                        const std::string& adastid, const std::string& medastid,
                                                        const std::string& distntwrk);
    // Static, so it builds from its arguments alone and the caller must store the result. The
    // optionals let a missing configuration value differ from an empty string.
    static std::shared_ptr<QOLMHeartbeatAnalyticsProvider> makeHeartbeatProvider(
        const std::optional<std::string>& server, const std::optional<std::string>& publisher);
    void heartbeatVideoMetadata(const platform::Value& metadata);
    // clearState, and destroy as well when asked.
    void heartbeatClearState(bool destroy);
    // Stops the current heartbeat provider's listening before it is replaced.
    void retireHeartbeat();

    // The screen owns the manager and is also its delegate, so an owning pointer back to the
    // screen would keep both alive for good.
    std::shared_ptr<QOLMPlaylistManager> manager_;
    std::weak_ptr<QOLMPlayer> nPlayer_;
    QOLMResourceProviderPtr resourceProvider_;
    QOLMQOLConfigPtr qolConfig_;
    std::shared_ptr<platform::AVPlayerLayer> videoLayer_;
    platform::Value QOLMConf_;
    platform::Value partnerID_;
    platform::Value IMAOverridenAdCallURLString_;
    platform::Value vidSeg_;
    platform::Value videoContextData_;
    bool adPlaying_ = false;
    platform::Value topic_, topicSlug_, doorType_, slug_, contentType_;
    std::shared_ptr<QOLMDWTracker> dwTracker_;
    std::shared_ptr<QOLMHeartbeatAnalyticsProvider> heartbeatAnalyticsProvider_;
    std::shared_ptr<platform::AudienceStreamingTag> ZTRStreamingTag_;
    platform::Value ZTRComScoreMetaData_;
    bool seeking_ = false;
    bool transitioning_ = false;
    bool videoControlHidden_ = false;
    bool fullplaybackDone_ = false;
    bool playerCleanupDone_ = false;
    std::shared_ptr<platform::CastSessionManager> castSessionManager_;
    std::shared_ptr<platform::CastSession> castSession_;
    // Until a mode is chosen, tests for local and for remote playback both fail, so code must
    // handle this third case.
    int playbackMode_ = kPlaybackModeNeverCast;
    platform::CastMediaInformationPtr mediaInfo_;
    std::shared_ptr<AirplayViewController> airplayController_;
    // Foundation's run loop keeps a scheduled timer alive by itself, so with timers of that kind
    // resetting this pointer does not stop the firing; the timer must be invalidated first.
    std::shared_ptr<platform::Timer> adTrackingTimer_;
    // Members are destroyed in reverse order of declaration, so these tokens go before the
    // manager, trackers and other state above. Keep the vector below whatever the handlers use.
    std::vector<platform::ObserverToken> observers_;
    // A close asked for while the screen was still being presented.
    bool closeWhenShown_ = false;
    // Holds one callback, not a queue, so storing another replaces the first. Calling an empty
    // std::function throws, so test it before running it.
    std::function<void()> afterClose_;
};
