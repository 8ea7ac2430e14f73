#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "QOLMPlayerItemDelegate.h"
#include "QOLMResourceConfiguration.h"
#include "QOLMResourceProviderDelegate.h"
#include "QOLMResourceProviderDelegateFor360.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"
#include "platform/kits/Scene3DKit.h"
#include "platform/ui/UIGestureRecognizer.h"

class QOLMPlayer;
class QOLMPlayerItem;
class QOLMSnapshot;
struct QOLM360Scene;

// A configuration class as a provider names it: its identity and its name.
struct QOLMResourceConfigurationClass {
    std::type_index type;
    std::string name;

    template <class C>
    static QOLMResourceConfigurationClass of() {
        return {std::type_index(typeid(C)), C().className()};
    }
    // Identity of classes: a subclass is another class.
    bool isClassOf(const QOLMResourceConfiguration& configuration) const {
        return std::type_index(typeid(configuration)) == type;
    }
};

// The base of every playable resource: one video with whatever it must load
// before its content plays. It checks its configuration's class, runs its
// fetch operations on a queue of its own, fills the playback snapshot from
// the configuration, substitutes ad-call tokens, and is the delegate of its
// content item, passing what the item reports on to its own delegate.
//
// Providers are made by their class's create functions, which yield nullptr
// for a configuration of the wrong class (error -1001 posted as
// kQOLMResourceConfigurationFailed). Used on the main thread; callbacks go on
// on the thread they arrive on. The delegate is held weakly; a missing
// delegate drops every callback. When the last reference goes, the most
// derived cleanup() runs first.
//
// Any provider plays 360-degree video when its configuration says so: the
// picture goes on the inside of a sphere in a 3-D scene, steered by pan
// gestures, device motion or an automatic panorama; the provider is the
// renderer delegate of its scene views and the delegate of its pan gesture.
class QOLMResourceProvider : public platform::Object,
                             public QOLMPlayerItemDelegate,
                             public platform::SceneRendererDelegate,
                             public platform::UIGestureRecognizerDelegate {
protected:
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    // init(): a provider with a new empty base configuration.
    static std::shared_ptr<QOLMResourceProvider> create();
    // init(resourceConfiguration:): nullptr unless the configuration is exactly a QOLMResourceConfiguration.
    static std::shared_ptr<QOLMResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMResourceProvider(ConstructionKey, QOLMResourceConfigurationPtr configuration);
    ~QOLMResourceProvider() override;

    // Replaceable; no check runs then.
    const QOLMResourceConfigurationPtr& resourceConfiguration() const { return resourceConfiguration_; }
    void setResourceConfiguration(QOLMResourceConfigurationPtr configuration) {
        resourceConfiguration_ = std::move(configuration);
    }
    std::shared_ptr<QOLMResourceProviderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QOLMResourceProviderDelegate> delegate) { delegate_ = std::move(delegate); }
    // Written by the playlist manager; the base only keeps it.
    bool muted() const { return muted_; }
    virtual void setMuted(bool muted) { muted_ = muted; }
    // The queue of the provider's fetch operations ("operaton" as clients
    // know it), created on first use, named uniquely, without a concurrency limit.
    std::shared_ptr<platform::OperationQueue> operatonQueue();

    // --- Overridable operations ---
    // The 360 tear-down when the configuration asks for 360 video, then every
    // notification observation of the provider ends. Errors the provider
    // would report afterwards are dropped.
    virtual void cleanup();
    // Posts kQOLMReourceLoadKickedOff; subclasses start loading here and end
    // in resourceProviderLoadCompleted.
    virtual void kickOffResourceLoad();
    virtual std::shared_ptr<QOLMPlayerItem> resourcePlayerItem();
    // Fills the snapshot from the configuration; subclasses call it, then add theirs.
    virtual void applyModelToSnapshot(QOLMSnapshot& snapshot);
    // Nothing here; providers of stitched streams play unwatched ad breaks.
    virtual void seekRequestedToStreamTime(double streamTime);
    // currentTime: the player time, or the observer time for live content.
    virtual std::shared_ptr<QOLMVideoProgressInfo> videoProgressInfoForPlayerTime(double playerTime,
                                                                                  double observerTime);
    // An array, empty here.
    virtual platform::Value adCuePoints();
    virtual void resume();
    virtual void pause();
    virtual std::optional<std::string> resolvedClosedCaptionURLString();
    virtual std::optional<std::string> resolvedContentURLString();
    virtual std::optional<std::string> assetType();
    virtual QOLMResourceConfigurationClass classForResourceConfig() const;
    virtual void addOperation(std::shared_ptr<platform::Operation> operation);
    virtual void cancelAllOperations();
    // The ad call with its tokens replaced and the custom targeting merged
    // into "cust_params"; nothing without an ad call.
    virtual std::optional<std::string> adCallTokenSubstitution(const std::optional<std::string>& adCallURLString,
                                                               const std::optional<std::string>& mpxRefID,
                                                               const std::optional<std::string>& partnerID);
    // The shared player's play (reported back through the content item as a user request).
    virtual void play();
    // Builds the 360 scene in the 360 delegate's view and starts the shared
    // player through the scene's video nodes (never by the player's own
    // play). Without a delegate giving the player: error -9999; without a
    // 360 delegate (or a view from it): error -9998; nothing is built then.
    virtual void play360();

    // --- 360-degree playback ---
    std::shared_ptr<QOLMResourceProviderDelegateFor360> delegateFor360() const { return delegateFor360_.lock(); }
    void setDelegateFor360(std::weak_ptr<QOLMResourceProviderDelegateFor360> delegate) {
        delegateFor360_ = std::move(delegate);
    }
    // Two eye views side by side; can be switched before or after play360().
    bool cardboardViewEnabledFor360() const { return cardboardViewEnabledFor360_; }
    void setCardboardViewEnabledFor360(bool enabled);
    // Applies the cardboard layout in force to the scene views.
    virtual void checkAndUpdateCardboardView();
    // For the app to call when the interface turns.
    virtual void willAnimateRotation();
    // The camera nodes' Euler angles (x, y, z) for the current orientation.
    std::array<double, 3> getCamerasNodeAngle();
    // Turns the view by speed/1000 radians 60 times a second until stopped;
    // nothing while a panorama runs.
    virtual void startPanorama(QOLM360PanoramaDirection direction, unsigned long panoramaSpeed);
    virtual void stopPanorama();
    // The panorama's tick.
    void panoramaUpdate();
    // The pan gesture's action.
    void handlePanWithGestureRecognizer(platform::UIPanGestureRecognizer& recognizer);
    // Per rendered frame, on the render thread: the cameras are steered on the main queue.
    void didApplyAnimationsAtTime(platform::SceneView& renderer, double time) override;
    // The 360 state (for reading).
    const QOLM360Scene& scene360() const { return *scene360_; }

    // --- QOLMPlayerItemDelegate ---
    void playerItemDidStartPlayingContent(QOLMPlayerItem& item) override;
    void playerItemDidEndPlayingContent(QOLMPlayerItem& item) override;
    void seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds, QOLMPlayer& player) override;
    void playerItemDidPlayOnUserRequest(QOLMPlayerItem& item) override;
    void playerItemDidPlayAfterAd(QOLMPlayerItem& item) override;
    void playerItemDidPauseOnUserRequest(QOLMPlayerItem& item) override;
    void playerItemDidPauseForAd(QOLMPlayerItem& item) override;
    void seekOnStartForPlayerItem(QOLMPlayerItem& item) override;
    void playerItemDidTimeJump(QOLMPlayerItem& item) override;
    void playerItemDidStall(QOLMPlayerItem& item) override;
    void playerItemDidResumePlaybackFromStall(QOLMPlayerItem& item) override;
    void playerItemDidFail(QOLMPlayerItem& item) override;

    bool isCleanedUp() const { return cleanedUp_; }
    std::string className() const override { return "QOLMResourceProvider"; }

protected:
    // Builds a provider of class P and checks its configuration's class.
    template <class P>
    static std::shared_ptr<P> make(QOLMResourceConfigurationPtr configuration) {
        std::shared_ptr<P> provider(new P(ConstructionKey{}, std::move(configuration)), &destroy);
        if (!provider->acceptsConfiguration()) return nullptr;
        return provider;
    }

    // This provider as a shared pointer; nullptr while it is being destroyed.
    std::shared_ptr<QOLMResourceProvider> self();
    // The shared player, when the delegate answers for it.
    std::shared_ptr<QOLMPlayer> sharedPlayer();
    // Calls f(delegate, self) when both exist.
    template <class F>
    void tellDelegate(F&& f) {
        auto delegate = this->delegate();
        auto provider = self();
        if (delegate && provider) f(*delegate, provider);
    }
    // Posts the notification with this provider as its sender (none while it is being destroyed).
    void postProviderNotification(const char* name);
    // Reports a playback failure, unless the provider was cleaned up.
    void reportPlaybackFailure(const platform::ErrorPtr& error);
    // A provider that starts over after its own clean-up (a stitched stream
    // reattaching after expiry) reports again.
    void reopenAfterCleanup() { cleanedUp_ = false; }
    // The configuration's contentResumeTime; 0 without a configuration or
    // when the time is not finite.
    double contentResumeSeconds() const;
    // Observes a notification until cleanup(). A sender given here is held
    // by the centre until then.
    void observeNotification(std::string name, platform::Value object, platform::NotificationCenter::Block block);
    // The 360 scene's pause and resume: its video nodes pause or play; no
    // user request reaches the delegate.
    virtual void pause360();
    virtual void resume360();

private:
    static void destroy(QOLMResourceProvider* provider);
    bool acceptsConfiguration();
    // The 360 parts.
    void report360Failure(long long code);
    void playVideoInScene();
    void tearDown360();
    void updateCameras360();
    platform::UIInterfaceOrientation orientationFor360();

    QOLMResourceConfigurationPtr resourceConfiguration_;
    std::weak_ptr<QOLMResourceProviderDelegate> delegate_;
    bool muted_ = false;
    std::atomic<bool> cleanedUp_{false};
    std::mutex queueMutex_;
    std::shared_ptr<platform::OperationQueue> operationQueue_;
    std::vector<platform::ObserverToken> observations_;
    std::weak_ptr<QOLMResourceProviderDelegateFor360> delegateFor360_;
    bool cardboardViewEnabledFor360_ = false;
    std::unique_ptr<QOLM360Scene> scene360_;
};

using QOLMResourceProviderPtr = std::shared_ptr<QOLMResourceProvider>;
