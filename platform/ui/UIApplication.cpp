#include "platform/ui/UIApplication.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace platform {

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
    static SharedInstance<UIApplication> instance;
    return instance.get();
}

void UIApplication::post(const char* name) {
    NotificationCenter::defaultCenter().post(name, Value(std::static_pointer_cast<Object>(shared_from_this())));
}

bool UIApplication::launch(const Value& launchOptions) {
    auto keep = shared_from_this();
    state_ = UIApplicationState::Inactive;
    bool answer = delegate_ ? delegate_->didFinishLaunchingWithOptions(*this, launchOptions) : true;
    post(UIApplicationDidFinishLaunchingNotification);
    becomeActive();
    return answer;
}

void UIApplication::becomeActive() {
    if (state_ == UIApplicationState::Active) return;
    auto keep = shared_from_this();
    state_ = UIApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::resignActive() {
    if (state_ != UIApplicationState::Active) return;
    auto keep = shared_from_this();
    if (delegate_) delegate_->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
    state_ = UIApplicationState::Inactive;
}

void UIApplication::enterBackground() {
    if (state_ == UIApplicationState::Background) return;
    auto keep = shared_from_this();
    resignActive();
    state_ = UIApplicationState::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
    if (state_ != UIApplicationState::Background) {
        becomeActive();
        return;
    }
    auto keep = shared_from_this();
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
    state_ = UIApplicationState::Inactive;
    becomeActive();
}

void UIApplication::terminate() {
    auto keep = shared_from_this();
    if (delegate_) delegate_->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
}

void UIApplication::receiveMemoryWarning() {
    auto keep = shared_from_this();
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    post(UIApplicationDidReceiveMemoryWarningNotification);
    if (auto window = keyWindow())
        for (const auto& c : window->visibleControllers()) c->didReceiveMemoryWarning();
}

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
    keyWindow_ = window;
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

bool UIApplication::canOpenURL(const std::string& url) const {
    auto parsed = URL::parse(url);
    if (!parsed || parsed->scheme().empty()) return false;
    static const char* known[] = {"http", "https", "mailto", "tel", "sms", "itms", "itms-apps", "itms-appss"};
    for (const char* scheme : known)
        if (parsed->scheme() == scheme) return true;
    if (openable_.count(parsed->scheme())) return true;
    // The bundle's own URL schemes (CFBundleURLTypes / CFBundleURLSchemes).
    Value types = Bundle::main().objectForInfoDictionaryKey("CFBundleURLTypes");
    if (types.isArray()) {
        for (const auto& type : types.arrayRef()) {
            if (!type.isDictionary()) continue;
            Value schemes = type["CFBundleURLSchemes"];
            if (!schemes.isArray()) continue;
            for (const auto& s : schemes.arrayRef())
                if (s.isString() && s.string() == parsed->scheme()) return true;
        }
    }
    return false;
}

void UIApplication::openURL(const std::string& url, const Value&, std::function<void(bool)> completion) {
    opened_.push_back(url);
    bool ok = canOpenURL(url);
    if (completion) RunLoop::main().post([completion = std::move(completion), ok] { completion(ok); });
}

bool UIApplication::handleOpenURL(const std::string& url, const Value& options) {
    if (!delegate_) return false;
    auto keep = shared_from_this();
    return delegate_->openURL(*this, url, options).value_or(false);
}

bool UIApplication::handleUserActivity(const Value& activity) {
    if (!delegate_) return false;
    auto keep = shared_from_this();
    return delegate_->continueUserActivity(*this, activity).value_or(false);
}

void UIApplication::setStatusBarOrientation(UIInterfaceOrientation orientation) {
    bool wasLandscape = UIInterfaceOrientationIsLandscape(orientation_);
    bool landscape = UIInterfaceOrientationIsLandscape(orientation);
    orientation_ = orientation;
    if (wasLandscape != landscape) {
        auto screen = UIScreen::mainScreen();
        CGSize size = screen->bounds().size;
        screen->setSize(size.height, size.width);
        for (const auto& window : windows_) window->setFrame(screen->bounds());
    }
}

bool UIApplication::sendRemoteControlEvent(UIEventSubtype subtype) {
    if (!receivingRemoteControl_ || !delegate_) return false;
    auto keep = shared_from_this();
    delegate_->remoteControlReceivedWithEvent(*this, subtype);
    return true;
}

std::size_t UIApplication::beginBackgroundTask(std::function<void()>) {
    std::size_t id = nextTask_++;
    backgroundTasks_.insert(id);
    return id;
}

void UIApplication::endBackgroundTask(std::size_t identifier) { backgroundTasks_.erase(identifier); }

bool UIApplication::rotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {
    auto keep = shared_from_this();
    auto window = keyWindow();
    if (orientation == orientation_) return false;
    std::vector<std::shared_ptr<UIViewController>> top = window ? window->visibleControllers()
                                                                : std::vector<std::shared_ptr<UIViewController>>{};
    auto deciding = top.empty() ? nullptr : top.front();
    if (deciding) {
        unsigned mask = deciding->supportedInterfaceOrientations();
        if (delegate_)
            if (auto allowed = delegate_->supportedInterfaceOrientationsForWindow(*this, window.get())) mask &= *allowed;
        if (!deciding->shouldAutorotate() || !(mask & UIInterfaceOrientationMaskFor(orientation))) return false;
    }
    UIInterfaceOrientation from = orientation_;
    NotificationCenter::defaultCenter().post(UIApplicationWillChangeStatusBarOrientationNotification,
                                             Value(std::static_pointer_cast<Object>(keep)),
                                             Value::dictionary({{"UIApplicationStatusBarOrientationUserInfoKey",
                                                                 Value(static_cast<int>(orientation))}}));
    setStatusBarOrientation(orientation);
    if (deciding) deciding->forwardRotation(orientation, duration, true, from);
    if (window) {
        window->setNeedsLayout();
        window->layoutIfNeeded();
    }
    if (deciding) deciding->forwardRotation(orientation, duration, false, from);
    post(UIApplicationDidChangeStatusBarOrientationNotification);
    return true;
}

}  // namespace platform
