#include "QOLMPlatformResourceProvider.h"

#include "NSDictionary_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "operations/QOLMOperation.h"
#include "operations/QOLMPlatformOperation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"

using platform::Value;

namespace {

// The extension of the last path component of text that is no URL.
std::string platformAssetTextPathExtension(const std::string& text) {
    std::string last = text;
    while (!last.empty() && last.back() == '/') last.pop_back();
    if (auto slash = last.rfind('/'); slash != std::string::npos) last = last.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

}  // namespace

std::shared_ptr<QOLMPlatformResourceProvider> QOLMPlatformResourceProvider::create(
    QOLMResourceConfigurationPtr configuration) {
    return make<QOLMPlatformResourceProvider>(std::move(configuration));
}

QOLMPlatformResourceProvider::QOLMPlatformResourceProvider(ConstructionKey key,
                                                           QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, configuration),
      platformResourceConfig_(std::dynamic_pointer_cast<QOLMPlatformResourceConfiguration>(configuration)) {}

QOLMResourceConfigurationClass QOLMPlatformResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMPlatformResourceConfiguration>();
}

QOLMPlatformModelPtr QOLMPlatformResourceProvider::model() const {
    std::lock_guard lock(modelMutex_);
    return model_;
}

void QOLMPlatformResourceProvider::setModel(QOLMPlatformModelPtr model) {
    std::lock_guard lock(modelMutex_);
    model_ = std::move(model);
}

// --- Loading ---

void QOLMPlatformResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    loadsDropped_ = false;
    if (!platformResourceConfig_ || !platformResourceConfig_->pid()) {
        reportLoadFailure(platform::makeError(kQOLMErrorDomain, -3001, "No PID provided for the platform call"));
        return;
    }
    observeOperationErrors();

    auto operation = std::make_shared<QOLMPlatformOperation>();
    // The very configuration, so that the load sees what the app set last.
    operation->setPlatformResourceConfig(platformResourceConfig_);
    operation->setNotificationName(std::string(kLoadCompletionNotificationName));
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    // Stays registered after the completion, until cleanup().
    observeNotification(kLoadCompletionNotificationName, Value(operation),
                        [weakSelf](const platform::Notification& n) { scheduleLoadedModel(weakSelf, n); });
    addOperation(operation);
}

void QOLMPlatformResourceProvider::resourceLoadCompleted(const platform::Notification& notification) {
    scheduleLoadedModel(weak_from_this(), notification);
}

void QOLMPlatformResourceProvider::scheduleLoadedModel(std::weak_ptr<platform::Object> provider,
                                                       const platform::Notification& notification) {
    Value result = notification.userInfo.isDictionary() ? notification.userInfo[kQOLMOperationUserInfoKey] : Value();
    auto model = NSDictionary_QOLM::modelObject(result).objectAs<QOLMPlatformModel>();
    // The model is installed, announced and reported in one main-queue task,
    // so that main-thread readers never see it change under them.
    platform::DispatchQueue::main()->async([provider = std::move(provider), model] {
        if (auto self = std::static_pointer_cast<QOLMPlatformResourceProvider>(provider.lock()))
            self->installLoadedModel(model);
    });
}

void QOLMPlatformResourceProvider::installLoadedModel(const QOLMPlatformModelPtr& model) {
    // A load that completes after cleanup() belongs to no playback any more.
    if (loadsDropped_) return;
    setModel(model);
    auto snapshot = std::make_shared<QOLMSnapshot>();
    applyModelToSnapshot(*snapshot);
    auto self = std::static_pointer_cast<QOLMPlatformResourceProvider>(weak_from_this().lock());
    platform::NotificationCenter::defaultCenter().post(kQOLMDidLoadPlatformMetadata, Value(self),
                                                       Value::dictionary({{kQOLMEventSnapshotKey, Value(snapshot)}}));
    tellDelegate([](QOLMResourceProviderDelegate& d, const QOLMResourceProviderDelegate::Provider& p) {
        d.resourceProviderLoadCompleted(p);
    });
}

// --- Failed loads ---

void QOLMPlatformResourceProvider::observeOperationErrors() {
    if (observingOperationErrors_) return;
    observingOperationErrors_ = true;
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    // Operation errors arrive on the main queue from any queue; only this
    // provider's own queue concerns it.
    observeNotification(kQOLOperationErrorNotification, Value(), [weakSelf](const platform::Notification& n) {
        if (auto self = std::static_pointer_cast<QOLMPlatformResourceProvider>(weakSelf.lock()))
            self->operationFailed(n);
    });
}

void QOLMPlatformResourceProvider::operationFailed(const platform::Notification& notification) {
    Value queueName = notification.userInfo.isDictionary() ? notification.userInfo[kQOLOperationQueueName] : Value();
    if (!queueName.isString() || queueName.string() != operatonQueue()->name()) return;
    auto error = notification.object.objectAs<platform::Error>();
    // Non-fatal reports let the load go on; only a load that was given up ends the playback.
    if (!error || error->code() >= 200) return;
    reportLoadFailure(platform::makeError(kQOLMErrorDomain, error->code(), error->localizedDescription()));
}

void QOLMPlatformResourceProvider::reportLoadFailure(const platform::ErrorPtr& error) {
    if (loadsDropped_) {
        qolmLog("Dropped an error of a provider that was cleaned up - " + error->localizedDescription());
        return;
    }
    tellDelegate([&](QOLMResourceProviderDelegate& d, const QOLMResourceProviderDelegate::Provider& p) {
        d.playbackFailedWithError(p, error);
    });
}

// --- Content ---

std::shared_ptr<QOLMPlayerItem> QOLMPlatformResourceProvider::resourcePlayerItem() {
    auto current = model();
    if (!current || !current->contentVideoAssetURL()) return nullptr;
    bool fairplay = platformResourceConfig_ && platformResourceConfig_->isFairplayProtected();
    auto item = QOLMPlayerItem::create(*current->contentVideoAssetURL(), fairplay);
    if (item) item->setDelegate(std::static_pointer_cast<QOLMPlayerItemDelegate>(self()));
    return item;
}

std::optional<std::string> QOLMPlatformResourceProvider::resolvedContentURLString() {
    auto current = model();
    return current ? current->contentVideoAssetURL() : std::nullopt;
}

std::optional<std::string> QOLMPlatformResourceProvider::assetType() {
    std::optional<std::string> text = resolvedContentURLString();
    if (!text) return std::nullopt;
    if (auto url = platform::URL::parse(*text)) return url->pathExtension();
    return platformAssetTextPathExtension(*text);
}

std::optional<std::string> QOLMPlatformResourceProvider::resolvedClosedCaptionURLString() {
    if (platformResourceConfig_ && platformResourceConfig_->sidecarClosedCaptionURLString())
        return platformResourceConfig_->sidecarClosedCaptionURLString();
    auto current = model();
    return current ? current->closedCaptionURLString() : std::nullopt;
}

void QOLMPlatformResourceProvider::applyModelToSnapshot(QOLMSnapshot& snapshot) {
    QOLMResourceProvider::applyModelToSnapshot(snapshot);
    if (!platformResourceConfig_) return;
    auto current = model();
    snapshot.setPID(platformResourceConfig_->pid());
    snapshot.setMBRURLString(platformResourceConfig_->multiBitRateURLString());
    snapshot.setPlatformModel(current);
    if (current && current->contentVideoTitle())
        snapshot.setContentVideoTitle(current->contentVideoTitle());
    else
        snapshot.setContentVideoTitle(platformResourceConfig_->videoTitle());
    snapshot.setAdCallURLString(platformResourceConfig_->overridenAdCallURLString());
}

void QOLMPlatformResourceProvider::cleanup() {
    QOLMResourceProvider::cleanup();
    loadsDropped_ = true;
    observingOperationErrors_ = false;
    setModel(nullptr);
}
