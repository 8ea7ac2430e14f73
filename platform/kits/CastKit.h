#pragma once

// The media-casting sender kit as the app uses it: a shared cast context
// made from options naming the receiver application, a logger delegate, the
// expanded media controls, the session manager whose listeners hear of
// cast sessions, and the container controller that wraps a window's root
// and shows the mini media controls under it.
//
// The default records every call in the KitRecorder under "Cast" and casts
// to no device; tests start sessions as scripted for ("Cast",
// "startSession"): success starts one, failure hands its error to the
// listeners; the listeners hear on the main thread, as on the phone.
// Each session has a remote media client: the recording receiver keeps the
// queue it was asked to load, and tests report media status and media
// sessions through it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

namespace platform {

// The receiver application the kit publishes for plain media.
inline constexpr const char* kCastDefaultMediaReceiverApplicationID = "DefaultMediaReceiver";

struct CastOptions {
    std::string receiverApplicationID;
};

class CastLoggerDelegate {
public:
    virtual ~CastLoggerDelegate() = default;
    // logMessage:fromFunction:
    virtual void logMessage(const std::string& message, const std::string& function) = 0;
};

// What a receiver is asked to play (the kit's media information).
class CastMediaInformation : public Object {
public:
    enum class MetadataType { Generic = 0, Movie = 1 };
    enum class StreamType { None = 0, Buffered = 1, Live = 2 };

    MetadataType metadataType = MetadataType::Generic;
    std::string title;
    std::string studio;
    std::string imageURL;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string contentID;
    StreamType streamType = StreamType::Buffered;
    std::string contentType;
    double streamDuration = 0;
    // Media tracks, text track style and custom data; none when not given.
    Value mediaTracks;
    Value textTrackStyle;
    Value customData;

    // The fields as a dictionary, as the recorder keeps them.
    Value dictionaryValue() const;
    std::string className() const override { return "CastMediaInformation"; }
};
using CastMediaInformationPtr = std::shared_ptr<CastMediaInformation>;

struct CastMediaQueueItem {
    CastMediaInformationPtr mediaInformation;
    bool autoplay = true;
};

enum class CastMediaRepeatMode { Unchanged = 0, Off = 1, Single = 2, All = 3 };

class CastRemoteMediaClient;

// Every operation optional.
class CastRemoteMediaClientListener {
public:
    virtual ~CastRemoteMediaClientListener() = default;
    // The receiver's status changed; its media information, none when it plays nothing.
    virtual void didUpdateMediaStatus(CastRemoteMediaClient&, const CastMediaInformationPtr&) {}
    virtual void didStartMediaSessionWithID(CastRemoteMediaClient&, long sessionID) {}
};

// The receiver's media as the sender drives it. The recording receiver keeps
// what it was asked to load; tests play the receiver's answers.
class CastRemoteMediaClient : public std::enable_shared_from_this<CastRemoteMediaClient> {
public:
    // Listeners are held weakly; adding one twice keeps one.
    void addListener(const std::shared_ptr<CastRemoteMediaClientListener>& listener);
    void removeListener(const std::shared_ptr<CastRemoteMediaClientListener>& listener);
    std::size_t listenerCount() const;
    // queueLoadItems:startIndex:playPosition:repeatMode:customData:
    void queueLoadItems(const std::vector<CastMediaQueueItem>& items, long startIndex, double playPosition,
                        CastMediaRepeatMode repeatMode, const Value& customData);
    const std::vector<CastMediaQueueItem>& loadedQueue() const { return loadedQueue_; }

    // --- The receiver's side, for tests (listeners hear at once) ---
    void reportMediaStatus(const CastMediaInformationPtr& information);
    void reportMediaSessionStarted(long sessionID);

private:
    std::vector<std::shared_ptr<CastRemoteMediaClientListener>> liveListeners();

    std::vector<std::weak_ptr<CastRemoteMediaClientListener>> listeners_;
    std::vector<CastMediaQueueItem> loadedQueue_;
};

class CastSession : public Object {
public:
    CastSession(std::string sessionID, std::string deviceName)
        : sessionID_(std::move(sessionID)), deviceName_(std::move(deviceName)) {}
    const std::string& sessionID() const { return sessionID_; }
    const std::string& deviceName() const { return deviceName_; }
    // The media the receiver was asked to load last (loadMedia:), none before.
    void loadMedia(const Value& mediaInformation);
    const Value& loadedMedia() const { return loadedMedia_; }
    const std::shared_ptr<CastRemoteMediaClient>& remoteMediaClient() const { return remoteMediaClient_; }
    std::string className() const override { return "CastSession"; }

private:
    std::string sessionID_;
    std::string deviceName_;
    Value loadedMedia_;
    std::shared_ptr<CastRemoteMediaClient> remoteMediaClient_ = std::make_shared<CastRemoteMediaClient>();
};

class CastSessionManager;

// Every operation optional (the app delegate implements none).
class CastSessionManagerListener {
public:
    virtual ~CastSessionManagerListener() = default;
    virtual void didStartCastSession(CastSessionManager&, const std::shared_ptr<CastSession>&) {}
    virtual void didFailToStartSession(CastSessionManager&, const ErrorPtr&) {}
    virtual void didResumeCastSession(CastSessionManager&, const std::shared_ptr<CastSession>&) {}
    virtual void didEndCastSession(CastSessionManager&, const std::shared_ptr<CastSession>&, const ErrorPtr&) {}
};

class CastSessionManager : public std::enable_shared_from_this<CastSessionManager> {
public:
    // Listeners are held weakly; adding one twice keeps one.
    void addListener(const std::shared_ptr<CastSessionManagerListener>& listener);
    void removeListener(const std::shared_ptr<CastSessionManagerListener>& listener);
    std::shared_ptr<CastSession> currentCastSession() const { return current_; }
    bool hasConnectedCastSession() const { return current_ != nullptr; }

    // --- The reader's side, for tests ---
    // The reader picks a device: a session starts (or fails) as scripted.
    void startSessionWithDevice(const std::string& deviceName);
    // The reader stops casting, or the receiver goes away (with an error).
    void endSession(ErrorPtr error = nullptr);
    // The app comes back while a session it had still runs.
    void resumeSessionWithDevice(const std::string& deviceName);

private:
    std::vector<std::shared_ptr<CastSessionManagerListener>> liveListeners();

    std::vector<std::weak_ptr<CastSessionManagerListener>> listeners_;
    std::shared_ptr<CastSession> current_;
    int sessionsStarted_ = 0;
};

// The kit's Cast button: its icons for no session, a session, and the
// connecting animation. A tap would open the kit's device picker.
class CastButton : public UIButton {
public:
    explicit CastButton(CGRect frame = CGRectZero) : UIButton(frame) { setAccessibilityLabel("Cast"); }
    void setInactiveIcon(std::string name) { inactiveIcon_ = std::move(name); }
    const std::string& inactiveIcon() const { return inactiveIcon_; }
    void setActiveIcon(std::string name) { activeIcon_ = std::move(name); }
    const std::string& activeIcon() const { return activeIcon_; }
    void setAnimationIcons(std::vector<std::string> names) { animationIcons_ = std::move(names); }
    const std::vector<std::string>& animationIcons() const { return animationIcons_; }
    std::string className() const override { return "CastButton"; }

private:
    std::string inactiveIcon_;
    std::string activeIcon_;
    std::vector<std::string> animationIcons_;
};

// The cast container: the content controller as its one child, filling
// the view, with the mini media controls item under it when enabled.
class CastContainerViewController : public UIViewController {
public:
    // Rotation answers an app gives every container, as a category of the
    // class would; an answer left empty, or none installed, is the kit's own
    // (that of any controller). Fresh singletons drop them.
    struct RotationAnswers {
        std::function<bool(const CastContainerViewController&)> shouldAutorotate;
        std::function<unsigned(const CastContainerViewController&)> supportedInterfaceOrientations;
    };
    static void setRotationAnswers(RotationAnswers answers);

    explicit CastContainerViewController(std::shared_ptr<UIViewController> content);
    const std::shared_ptr<UIViewController>& contentViewController() const { return content_; }
    bool miniMediaControlsItemEnabled() const { return miniMediaControlsItemEnabled_; }
    void setMiniMediaControlsItemEnabled(bool on);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    std::string className() const override { return "CastContainerViewController"; }

private:
    std::shared_ptr<UIViewController> content_;
    bool miniMediaControlsItemEnabled_ = false;
};

class CastContext {
public:
    virtual ~CastContext() = default;
    // setSharedInstanceWithOptions: installs a new context made from the options.
    static void setSharedInstanceWithOptions(const CastOptions& options);
    // The shared context; made with the default receiver when none was installed.
    static std::shared_ptr<CastContext> sharedInstance();
    // Tests install their own; nullptr restores the recording default.
    static void setSharedInstance(std::shared_ptr<CastContext> context);
    static bool isSharedInstanceInitialized();

    explicit CastContext(CastOptions options);
    const CastOptions& options() const { return options_; }

    // The logger is held weakly; the kit's log lines reach it.
    void setLoggerDelegate(const std::shared_ptr<CastLoggerDelegate>& delegate);
    std::shared_ptr<CastLoggerDelegate> loggerDelegate() const { return logger_.lock(); }
    virtual void setUseDefaultExpandedMediaControls(bool on);
    bool useDefaultExpandedMediaControls() const { return expandedControls_; }
    const std::shared_ptr<CastSessionManager>& sessionManager() const { return sessionManager_; }
    // createCastContainerControllerForViewController:
    virtual std::shared_ptr<CastContainerViewController> createCastContainerController(
        const std::shared_ptr<UIViewController>& content);

    // A line of the kit's own log (to the logger delegate, when there is one).
    void log(const std::string& message, const std::string& function);

private:
    CastOptions options_;
    std::weak_ptr<CastLoggerDelegate> logger_;
    bool expandedControls_ = false;
    std::shared_ptr<CastSessionManager> sessionManager_ = std::make_shared<CastSessionManager>();
};

}  // namespace platform
