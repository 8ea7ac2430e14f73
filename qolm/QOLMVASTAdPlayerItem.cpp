#include "QOLMVASTAdPlayerItem.h"

#include "AVPlayerItem_QOLM.h"
#include "QOLMLogger.h"
#include "platform/foundation/Dispatch.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/KeyValueObserving.h"

namespace {

constexpr const char* kVASTAdPlayerItemStatusKey = "status";

}  // namespace

std::shared_ptr<QOLMVASTAdPlayerItem> QOLMVASTAdPlayerItem::create(const platform::URL& assetURL) {
    auto item = std::make_shared<QOLMVASTAdPlayerItem>(ConstructionKey{}, assetURL);
    // The observers filter on this very object, so they wait until it is shared.
    item->addObservations();
    return item;
}

QOLMVASTAdPlayerItem::QOLMVASTAdPlayerItem(ConstructionKey, const platform::URL& assetURL)
    : AVPlayerItem(std::make_shared<platform::AVURLAsset>(assetURL), {"duration"}) {}

QOLMVASTAdPlayerItem::~QOLMVASTAdPlayerItem() {
    notificationTokens_.clear();
    AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(*this, kVASTAdPlayerItemStatusKey);
}

void QOLMVASTAdPlayerItem::addObservations() {
    if (initDone_) return;
    initDone_ = true;
    addObserver(static_cast<const void*>(this), kVASTAdPlayerItemStatusKey,
                platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionOld,
                [this](const std::string& keyPath, const platform::Value& change) { statusChanged(keyPath, change); });
    // Registered for every sender and filtered here: a sender filter would
    // make the centre hold the item for as long as the item holds the token.
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    const platform::Object* identity = this;
    notificationTokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        platform::AVPlayerItemPlaybackStalledNotification, {},
        [weakSelf, identity](const platform::Notification& n) {
            if (n.object.object().get() != identity) return;
            if (auto self = weakSelf.lock()) static_cast<QOLMVASTAdPlayerItem&>(*self).playerItemDidStall(n);
        }));
}

void QOLMVASTAdPlayerItem::statusChanged(const std::string& keyPath, const platform::Value& change) {
    // The handling runs later on the main queue and keeps the item alive
    // until then; it acts on the status the change announced.
    auto self = std::static_pointer_cast<QOLMVASTAdPlayerItem>(weak_from_this().lock());
    if (!self) return;
    platform::Value announced = change.isDictionary() ? change[platform::kKeyValueChangeNewKey] : platform::Value();
    auto status = announced.isNumber() ? static_cast<platform::AVPlayerItemStatus>(announced.integerValue()) : this->status();
    platform::DispatchQueue::main()->async([self, keyPath, status] { self->handleStatusChange(keyPath, status); });
}

void QOLMVASTAdPlayerItem::handleStatusChange(const std::string& keyPath, platform::AVPlayerItemStatus status) {
    if (keyPath != kVASTAdPlayerItemStatusKey) return;
    switch (status) {
        case platform::AVPlayerItemStatus::ReadyToPlay:
            if (!startNotified_) {
                startNotified_ = true;
                if (auto delegate = this->delegate()) delegate->adPlayerItemDidStartPlaying(*this);
            }
            if (stalled_.exchange(false))
                if (auto delegate = this->delegate()) delegate->adPlayerItemDidResumePlaybackFromStall(*this);
            break;
        case platform::AVPlayerItemStatus::Failed:
            if (auto delegate = this->delegate()) delegate->adPlayerItemDidFail(*this);
            break;
        case platform::AVPlayerItemStatus::Unknown:
            break;
    }
}

void QOLMVASTAdPlayerItem::playerItemDidStall(const platform::Notification&) {
    qolmLog("VAST Ad Stall");
    if (stalled_.exchange(true)) return;
    if (auto delegate = this->delegate()) delegate->adPlayerItemDidStall(*this);
}
