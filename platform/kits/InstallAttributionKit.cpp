/*
 * Records the tracker's calls and plays back a scripted attribution result. Setting a delegate can
 * start the one retrieval, whose answer is stored and then handed to the delegate on the main
 * queue. One mutex guards the result, the delegate and the started flag.
 */
#include "platform/kits/InstallAttributionKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kInstallAttributionKitName = "InstallAttribution";

}  // namespace

InstallAttributionTracker::InstallAttributionTracker(Value configuration) : configuration_(std::move(configuration)) {
    KitRecorder::shared()->record(kInstallAttributionKitName, "initWithConfiguration", {configuration_.deepCopy()});
}

void InstallAttributionTracker::trackEvent(const std::string& name, const Value& value) {
    KitRecorder::shared()->record(kInstallAttributionKitName, "trackEvent", {Value(name), value.deepCopy()});
}

void InstallAttributionTracker::sendDeepLink(const std::string& url, const std::string& sourceApplication) {
    KitRecorder::shared()->record(kInstallAttributionKitName, "sendDeepLink", {Value(url), Value(sourceApplication)});
}

Value InstallAttributionTracker::attributionData() const {
    std::lock_guard lock(installAttributionMutex_);
    return attributionData_;
}

void InstallAttributionTracker::setAttributionData(Value data) {
    std::lock_guard lock(installAttributionMutex_);
    attributionData_ = std::move(data);
}

void InstallAttributionTracker::setDelegate(const std::shared_ptr<InstallAttributionDelegate>& delegate) {
    bool retrieve = false;
    {
        std::lock_guard lock(installAttributionMutex_);
        delegate_ = delegate;
        Value asked = configuration_.isDictionary() ? configuration_[kInstallAttributionRetrieveAttributionKey] : Value();
        // The flag is set under the lock, so two threads setting delegates can't both start a
        // retrieval. A null delegate starts nothing.
        if (delegate && !retrievalStarted_ && (asked.isNumber() || asked.isString()) && asked.boolValue())
            retrieve = retrievalStarted_ = true;
    }
    // Started with the mutex released, because setAttributionData() and delegate() take it again
    // and it is not recursive.
    if (retrieve) retrieveAttribution();
}

std::shared_ptr<InstallAttributionDelegate> InstallAttributionTracker::delegate() const {
    std::lock_guard lock(installAttributionMutex_);
    return delegate_.lock();
}

void InstallAttributionTracker::retrieveAttribution() {
    auto answer = KitScript::shared()->next(kInstallAttributionKitName, "retrieveAttribution", KitAnswer::noFill());
    // Without a successful answer the delegate hears nothing, and as the flag stays set there is
    // no second try.
    if (!answer.succeeded()) return;
    auto weakSelf = std::weak_ptr<Object>(weak_from_this());
    KitScript::deliver(DispatchQueue::main(), answer.delay, [weakSelf, result = answer.value] {
        auto self = std::static_pointer_cast<InstallAttributionTracker>(weakSelf.lock());
        if (!self) return;
        // Stored first, so attributionData() already returns the result inside the delegate's
        // callback.
        self->setAttributionData(result);
        if (auto delegate = self->delegate()) delegate->attributionResult(result);
    });
}

}  // namespace platform
