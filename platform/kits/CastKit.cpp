#include "platform/kits/CastKit.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/ui/UIView.h"

namespace platform {
namespace {

constexpr const char* kCastKitName = "Cast";

SharedInstance<CastContext>& castContextSlot() {
    static SharedInstance<CastContext> slot;
    return slot;
}

void recordCast(const std::string& operation, Array arguments = {}) {
    KitRecorder::shared()->record(kCastKitName, operation, std::move(arguments));
}

}  // namespace

void CastSession::loadMedia(const Value& mediaInformation) {
    loadedMedia_ = mediaInformation.deepCopy();
    recordCast("loadMedia", {loadedMedia_.deepCopy()});
}

void CastSessionManager::addListener(const std::shared_ptr<CastSessionManagerListener>& listener) {
    if (!listener) return;
    recordCast("addListener");
    for (const auto& kept : listeners_)
        if (kept.lock() == listener) return;
    listeners_.push_back(listener);
}

void CastSessionManager::removeListener(const std::shared_ptr<CastSessionManagerListener>& listener) {
    recordCast("removeListener");
    std::erase_if(listeners_, [&](const std::weak_ptr<CastSessionManagerListener>& kept) {
        auto live = kept.lock();
        return !live || live == listener;
    });
}

std::vector<std::shared_ptr<CastSessionManagerListener>> CastSessionManager::liveListeners() {
    std::vector<std::shared_ptr<CastSessionManagerListener>> live;
    for (const auto& kept : listeners_)
        if (auto listener = kept.lock()) live.push_back(listener);
    return live;
}

void CastSessionManager::startSessionWithDevice(const std::string& deviceName) {
    auto answer = KitScript::shared()->next(kCastKitName, "startSession");
    KitScript::deliver(DispatchQueue::main(), answer.delay, [self = shared_from_this(), deviceName, answer] {
        if (answer.failed()) {
            for (const auto& listener : self->liveListeners()) listener->didFailToStartSession(*self, answer.error);
            return;
        }
        if (answer.outcome == KitAnswer::Outcome::NoFill) return;
        self->current_ = std::make_shared<CastSession>("session-" + std::to_string(++self->sessionsStarted_), deviceName);
        for (const auto& listener : self->liveListeners()) listener->didStartCastSession(*self, self->current_);
    });
}

void CastSessionManager::endSession(ErrorPtr error) {
    auto ended = std::move(current_);
    current_.reset();
    if (!ended) return;
    DispatchQueue::main()->async([self = shared_from_this(), ended, error] {
        for (const auto& listener : self->liveListeners()) listener->didEndCastSession(*self, ended, error);
    });
}

CastContainerViewController::CastContainerViewController(std::shared_ptr<UIViewController> content)
    : content_(std::move(content)) {}

void CastContainerViewController::setMiniMediaControlsItemEnabled(bool on) {
    miniMediaControlsItemEnabled_ = on;
    recordCast("setMiniMediaControlsItemEnabled", {Value(on)});
}

void CastContainerViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (!content_) return;
    addChildViewController(content_);
    auto contentView = content_->view();
    contentView->setFrame(view()->bounds());
    view()->addSubview(contentView);
    content_->didMoveToParentViewController(this);
}

void CastContainerViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    if (content_ && content_->isViewLoaded()) content_->view()->setFrame(view()->bounds());
}

void CastContext::setSharedInstanceWithOptions(const CastOptions& options) {
    recordCast("setSharedInstanceWithOptions", {Value(options.receiverApplicationID)});
    castContextSlot().set(std::make_shared<CastContext>(options));
}

std::shared_ptr<CastContext> CastContext::sharedInstance() {
    return castContextSlot().get(
        [] { return std::make_shared<CastContext>(CastOptions{kCastDefaultMediaReceiverApplicationID}); });
}

void CastContext::setSharedInstance(std::shared_ptr<CastContext> context) {
    castContextSlot().set(std::move(context));
}

bool CastContext::isSharedInstanceInitialized() { return castContextSlot().peek() != nullptr; }

CastContext::CastContext(CastOptions options) : options_(std::move(options)) {}

void CastContext::setLoggerDelegate(const std::shared_ptr<CastLoggerDelegate>& delegate) {
    logger_ = delegate;
    recordCast("setLoggerDelegate", {Value(delegate != nullptr)});
}

void CastContext::setUseDefaultExpandedMediaControls(bool on) {
    expandedControls_ = on;
    recordCast("setUseDefaultExpandedMediaControls", {Value(on)});
}

std::shared_ptr<CastContainerViewController> CastContext::createCastContainerController(
    const std::shared_ptr<UIViewController>& content) {
    recordCast("createCastContainerController", {content ? Value(content->className()) : Value()});
    return std::make_shared<CastContainerViewController>(content);
}

void CastContext::log(const std::string& message, const std::string& function) {
    if (auto logger = logger_.lock()) logger->logMessage(message, function);
}

}  // namespace platform
