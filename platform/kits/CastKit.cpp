/*
 * Simulates the sender side of casting: a shared context owns a session manager, which creates
 * numbered sessions, each with its own remote media client. Session starts, ends and resumes reach
 * listeners later through the main queue, while media reports call them at once. Both listener
 * lists hold weak references and are turned into strong snapshots before calling out. The
 * container controller keeps its content's view filling its own, and asks app-wide rotation
 * answers before falling back to UIViewController.
 */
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

SharedInstance<CastContainerViewController::RotationAnswers>& castRotationSlot() {
    static SharedInstance<CastContainerViewController::RotationAnswers> slot;
    return slot;
}

void recordCast(const std::string& operation, Array arguments = {}) {
    KitRecorder::shared()->record(kCastKitName, operation, std::move(arguments));
}

}  // namespace

void CastSession::loadMedia(const Value& mediaInformation) {
    // Two separate copies are made, so neither the caller's later edits nor changes to the kept
    // media reach the recorded argument.
    loadedMedia_ = mediaInformation.deepCopy();
    recordCast("loadMedia", {loadedMedia_.deepCopy()});
}

// Enums are stored as their numbers, so a Live stream gives streamType 2. mediaTracks,
// textTrackStyle and customData are not part of the dictionary.
Value CastMediaInformation::dictionaryValue() const {
    auto d = Value::dictionary();
    d.set("metadataType", Value(static_cast<long>(metadataType)));
    d.set("title", Value(title));
    d.set("studio", Value(studio));
    d.set("imageURL", Value(imageURL));
    d.set("imageWidth", Value(static_cast<long>(imageWidth)));
    d.set("imageHeight", Value(static_cast<long>(imageHeight)));
    d.set("contentID", Value(contentID));
    d.set("streamType", Value(static_cast<long>(streamType)));
    d.set("contentType", Value(contentType));
    d.set("streamDuration", Value(streamDuration));
    return d;
}

void CastRemoteMediaClient::addListener(const std::shared_ptr<CastRemoteMediaClientListener>& listener) {
    if (!listener) return;
    // Comes before the duplicate check: adding one listener twice gives two recorded calls but one
    // list entry.
    recordCast("remoteMediaClient.addListener");
    for (const auto& kept : listeners_)
        if (kept.lock() == listener) return;
    listeners_.push_back(listener);
}

void CastRemoteMediaClient::removeListener(const std::shared_ptr<CastRemoteMediaClientListener>& listener) {
    recordCast("remoteMediaClient.removeListener");
    // Also prunes entries whose listener has died. Passing null therefore removes just the dead
    // ones.
    std::erase_if(listeners_, [&](const std::weak_ptr<CastRemoteMediaClientListener>& kept) {
        auto live = kept.lock();
        return !live || live == listener;
    });
}

std::size_t CastRemoteMediaClient::listenerCount() const {
    std::size_t n = 0;
    for (const auto& kept : listeners_)
        if (!kept.expired()) ++n;
    return n;
}

// Strong references in a separate vector let a callback add or remove listeners without
// invalidating the loop over them. A listener removed during a round is still called in that
// round, and one added then waits for the next.
std::vector<std::shared_ptr<CastRemoteMediaClientListener>> CastRemoteMediaClient::liveListeners() {
    std::vector<std::shared_ptr<CastRemoteMediaClientListener>> live;
    for (const auto& kept : listeners_)
        if (auto listener = kept.lock()) live.push_back(listener);
    return live;
}

void CastRemoteMediaClient::queueLoadItems(const std::vector<CastMediaQueueItem>& items, long startIndex,
                                           double playPosition, CastMediaRepeatMode repeatMode,
                                           const Value& customData) {
    // Replaces the earlier queue. The copied items still share their media information objects
    // with the caller, whereas the record below gets dictionaries built now.
    loadedQueue_ = items;
    auto described = Value::array();
    for (const auto& item : items) {
        // An item without media information is described by its autoplay flag alone, which keeps
        // recorded positions in line with startIndex.
        auto entry = item.mediaInformation ? item.mediaInformation->dictionaryValue() : Value::dictionary();
        entry.set("autoplay", Value(item.autoplay));
        described.push(entry);
    }
    recordCast("remoteMediaClient.queueLoadItems", {described, Value(startIndex), Value(playPosition),
                                                   Value(static_cast<long>(repeatMode)), customData.deepCopy()});
}

void CastRemoteMediaClient::reportMediaStatus(const CastMediaInformationPtr& information) {
    for (const auto& listener : liveListeners()) listener->didUpdateMediaStatus(*this, information);
}

void CastRemoteMediaClient::reportMediaSessionStarted(long sessionID) {
    for (const auto& listener : liveListeners()) listener->didStartMediaSessionWithID(*this, sessionID);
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

// A snapshot for the same reason as in the media client: callbacks may change listeners_ while the
// round runs.
std::vector<std::shared_ptr<CastSessionManagerListener>> CastSessionManager::liveListeners() {
    std::vector<std::shared_ptr<CastSessionManagerListener>> live;
    for (const auto& kept : listeners_)
        if (auto listener = kept.lock()) live.push_back(listener);
    return live;
}

void CastSessionManager::startSessionWithDevice(const std::string& deviceName) {
    // The scripted answer is taken at the call, not at delivery, so successive starts consume
    // answers in call order even if their delays differ. The captured self keeps the manager alive
    // until then.
    auto answer = KitScript::shared()->next(kCastKitName, "startSession");
    KitScript::deliver(DispatchQueue::main(), answer.delay, [self = shared_from_this(), deviceName, answer] {
        if (answer.failed()) {
            for (const auto& listener : self->liveListeners()) listener->didFailToStartSession(*self, answer.error);
            return;
        }
        // With NoFill nothing happens: no listener is called and current_ stays as it was.
        if (answer.outcome == KitAnswer::Outcome::NoFill) return;
        // Assigned before the listeners run, so currentCastSession() already answers the new
        // session inside didStartCastSession. The number grows only when a session is made: after
        // "session-1", a failed start uses none and the next success is "session-2".
        self->current_ = std::make_shared<CastSession>("session-" + std::to_string(++self->sessionsStarted_), deviceName);
        for (const auto& listener : self->liveListeners()) listener->didStartCastSession(*self, self->current_);
    });
}

void CastSessionManager::endSession(ErrorPtr error) {
    // The session is detached right away but listeners hear later, so hasConnectedCastSession() is
    // already false before didEndCastSession arrives. A second call finds nothing and notifies
    // nobody. The captured pointer keeps the ended session alive for the callback.
    auto ended = std::move(current_);
    current_.reset();
    if (!ended) return;
    DispatchQueue::main()->async([self = shared_from_this(), ended, error] {
        for (const auto& listener : self->liveListeners()) listener->didEndCastSession(*self, ended, error);
    });
}

void CastSessionManager::resumeSessionWithDevice(const std::string& deviceName) {
    DispatchQueue::main()->async([self = shared_from_this(), deviceName] {
        // Tested inside the queued block, so it sees the state at that moment. An existing session
        // is kept and deviceName ignored; otherwise one is made from the same counter as started
        // sessions.
        if (!self->current_)
            self->current_ =
                std::make_shared<CastSession>("session-" + std::to_string(++self->sessionsStarted_), deviceName);
        for (const auto& listener : self->liveListeners()) listener->didResumeCastSession(*self, self->current_);
    });
}

CastContainerViewController::CastContainerViewController(std::shared_ptr<UIViewController> content)
    : content_(std::move(content)) {}

void CastContainerViewController::setRotationAnswers(RotationAnswers answers) {
    // Replaces both answers together: installing a set with one function empty drops any earlier
    // answer for it.
    castRotationSlot().set(std::make_shared<RotationAnswers>(std::move(answers)));
}

bool CastContainerViewController::shouldAutorotate() const {
    auto answers = castRotationSlot().peek();
    // Each function is tested before use because calling an empty std::function throws.
    return answers && answers->shouldAutorotate ? answers->shouldAutorotate(*this) : UIViewController::shouldAutorotate();
}

unsigned CastContainerViewController::supportedInterfaceOrientations() const {
    auto answers = castRotationSlot().peek();
    return answers && answers->supportedInterfaceOrientations ? answers->supportedInterfaceOrientations(*this)
                                                               : UIViewController::supportedInterfaceOrientations();
}

void CastContainerViewController::setMiniMediaControlsItemEnabled(bool on) {
    miniMediaControlsItemEnabled_ = on;
    recordCast("setMiniMediaControlsItemEnabled", {Value(on)});
}

void CastContainerViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (!content_) return;
    // The order follows view controller containment: adopt the child, insert its view, then tell
    // it the move is complete. The frame uses bounds because a subview is placed in its parent's
    // own coordinates.
    addChildViewController(content_);
    auto contentView = content_->view();
    contentView->setFrame(view()->bounds());
    view()->addSubview(contentView);
    content_->didMoveToParentViewController(this);
}

void CastContainerViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    // Refits the content when the container's size changes. The isViewLoaded() test keeps a layout
    // pass from loading the content's view early.
    if (content_ && content_->isViewLoaded()) content_->view()->setFrame(view()->bounds());
}

void CastContext::setSharedInstanceWithOptions(const CastOptions& options) {
    recordCast("setSharedInstanceWithOptions", {Value(options.receiverApplicationID)});
    // The new context has its own session manager, so listeners added to the previous context's
    // manager do not carry over.
    castContextSlot().set(std::make_shared<CastContext>(options));
}

std::shared_ptr<CastContext> CastContext::sharedInstance() {
    // A factory is supplied because CastContext has no default constructor.
    return castContextSlot().get(
        [] { return std::make_shared<CastContext>(CastOptions{kCastDefaultMediaReceiverApplicationID}); });
}

void CastContext::setSharedInstance(std::shared_ptr<CastContext> context) {
    castContextSlot().set(std::move(context));
}

// Peeks, so that asking does not itself create the default context.
bool CastContext::isSharedInstanceInitialized() { return castContextSlot().peek() != nullptr; }

CastContext::CastContext(CastOptions options) : options_(std::move(options)) {}

void CastContext::setLoggerDelegate(const std::shared_ptr<CastLoggerDelegate>& delegate) {
    logger_ = delegate;
    // Records just whether a delegate was given; null clears the logger.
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
    // The locked pointer keeps the logger alive during the call. Without a live logger the line is
    // dropped.
    if (auto logger = logger_.lock()) logger->logMessage(message, function);
}

}  // namespace platform
