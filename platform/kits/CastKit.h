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

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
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

class CastSession : public Object {
public:
    CastSession(std::string sessionID, std::string deviceName)
        : sessionID_(std::move(sessionID)), deviceName_(std::move(deviceName)) {}
    const std::string& sessionID() const { return sessionID_; }
    const std::string& deviceName() const { return deviceName_; }
    // The media the receiver was asked to load last (loadMedia:), none before.
    void loadMedia(const Value& mediaInformation);
    const Value& loadedMedia() const { return loadedMedia_; }
    std::string className() const override { return "CastSession"; }

private:
    std::string sessionID_;
    std::string deviceName_;
    Value loadedMedia_;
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

private:
    std::vector<std::shared_ptr<CastSessionManagerListener>> liveListeners();

    std::vector<std::weak_ptr<CastSessionManagerListener>> listeners_;
    std::shared_ptr<CastSession> current_;
    int sessionsStarted_ = 0;
};

// The cast container: the content controller as its one child, filling
// the view, with the mini media controls item under it when enabled.
class CastContainerViewController : public UIViewController {
public:
    explicit CastContainerViewController(std::shared_ptr<UIViewController> content);
    const std::shared_ptr<UIViewController>& contentViewController() const { return content_; }
    bool miniMediaControlsItemEnabled() const { return miniMediaControlsItemEnabled_; }
    void setMiniMediaControlsItemEnabled(bool on);

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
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
