#include "QOLMPlayerItem.h"

#include <algorithm>
#include <utility>

#include "AVPlayerItem_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayerItemModel.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/KeyValueObserving.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "platform/net/HTTPSession.h"

using platform::Value;

namespace {

constexpr const char* kResourceRequestQueueLabel = "com.ztr.qolm.fairplay.ckc.requests";
constexpr unsigned kNewAndOld = platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionOld;

// The seams' makers; read from the item's queues, set by whoever installs them.
struct Makers {
    std::mutex mutex;
    QOLMPlayerItem::CaptionParserMaker captionParser;
    QOLMPlayerItem::FairPlayDelegateMaker fairPlayDelegate;
};

Makers& makers() {
    static Makers instance;
    return instance;
}

bool isAlwaysObserved(const std::string& keyPath) {
    return keyPath == kQOLMPlayerItemKeyStatus || keyPath == kQOLMPlayerItemKeyTimedMetadata;
}

}  // namespace

// --- Construction and destruction ---

std::shared_ptr<QOLMPlayerItem> QOLMPlayerItem::create(const std::string& assetURLString, bool withFairPlaySupport) {
    auto url = platform::URL::parse(assetURLString);
    if (!url || assetURLString.empty()) return nullptr;
    auto asset = std::make_shared<platform::AVURLAsset>(*url);
    auto item = std::make_shared<QOLMPlayerItem>(ConstructionKey{}, asset);
    if (withFairPlaySupport) {
        if (item->fairplayDelegate_)
            asset->resourceLoader()->setDelegate(item->fairplayDelegate_, item->resourceQueue_);
        else
            qolmLog("FairPlay support asked for, but no FairPlay key exchange is installed");
    }
    // The observers filter on this very object, so they wait until it is shared.
    item->addPlayerItemObservers();
    return item;
}

QOLMPlayerItem::QOLMPlayerItem(ConstructionKey, platform::AVAssetPtr asset)
    : AVPlayerItem(std::move(asset), {"duration"}),
      resourceQueue_(platform::DispatchQueue::serial(kResourceRequestQueueLabel)) {
    FairPlayDelegateMaker maker;
    {
        std::lock_guard lock(makers().mutex);
        maker = makers().fairPlayDelegate;
    }
    if (maker) fairplayDelegate_ = maker();
}

QOLMPlayerItem::~QOLMPlayerItem() { removePlayerItemObservers(); }

void QOLMPlayerItem::addPlayerItemObservers() {
    if (initDone_) return;
    initDone_ = true;

    // Registered for every sender and filtered here: a sender filter would
    // make the centre hold the item for as long as the item holds the token.
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    const platform::Object* identity = this;
    auto subscribe = [&](const char* name, void (QOLMPlayerItem::*handler)(const platform::Notification&)) {
        notificationTokens_.push_back(
            center.addObserver(name, {}, [weakSelf, identity, handler](const platform::Notification& n) {
                if (n.object.object().get() != identity) return;
                auto self = weakSelf.lock();
                if (!self) return;
                (static_cast<QOLMPlayerItem&>(*self).*handler)(n);
            }));
    };
    subscribe(platform::AVPlayerItemDidPlayToEndTimeNotification, &QOLMPlayerItem::playerItemDidFinishPlaying);
    subscribe(platform::AVPlayerItemTimeJumpedNotification, &QOLMPlayerItem::playerItemDidJump);
    subscribe(platform::AVPlayerItemPlaybackStalledNotification, &QOLMPlayerItem::playerItemDidStall);

    for (const char* keyPath : {kQOLMPlayerItemKeyStatus, kQOLMPlayerItemKeyTimedMetadata})
        addObserver(observerAddress(), keyPath, kNewAndOld,
                    [this](const std::string& path, const Value& change) { keyValueChanged(path, change); });
}

void QOLMPlayerItem::removePlayerItemObservers() {
    notificationTokens_.clear();
    AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(*this, kQOLMPlayerItemKeyStatus);
    AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(*this, kQOLMPlayerItemKeyTimedMetadata);
    for (const auto& keyPath : clientKVOProperties_)
        if (!isAlwaysObserved(keyPath)) AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(*this, keyPath);
}

// --- Fields ---

Value QOLMPlayerItem::closedCaptionStylingAttributes() const {
    std::lock_guard lock(captionMutex_);
    return closedCaptionStylingAttributes_;
}

void QOLMPlayerItem::setClosedCaptionStylingAttributes(Value attributes) {
    std::lock_guard lock(captionMutex_);
    closedCaptionStylingAttributes_ = attributes.isDictionary() ? std::move(attributes) : Value();
}

std::shared_ptr<QOLMPlayerItemCaptionParser> QOLMPlayerItem::parser() const {
    std::lock_guard lock(captionMutex_);
    return parser_;
}

void QOLMPlayerItem::setParser(std::shared_ptr<QOLMPlayerItemCaptionParser> parser) {
    std::lock_guard lock(captionMutex_);
    parser_ = std::move(parser);
}

platform::CMTime QOLMPlayerItem::currentContentTime() {
    if (auto delegate = this->delegate())
        if (auto seconds = delegate->currentContentTimeForPlayerItem(*this))
            return platform::CMTimeMakeWithSeconds(*seconds, 1);
    return currentTime();
}

std::shared_ptr<QOLMPlayerItemModel> QOLMPlayerItem::snapshot() const {
    return std::make_shared<QOLMPlayerItemModel>(*this, contentDuration_);
}

void QOLMPlayerItem::requestKVOFor(const std::string& keyPath) {
    if (std::find(clientKVOProperties_.begin(), clientKVOProperties_.end(), keyPath) != clientKVOProperties_.end())
        return;
    clientKVOProperties_.push_back(keyPath);
    // The item watches these already; the change handling forwards them.
    if (isAlwaysObserved(keyPath)) return;
    addObserver(observerAddress(), keyPath, kNewAndOld,
                [this](const std::string& path, const Value& change) { keyValueChanged(path, change); });
}

void QOLMPlayerItem::seektoContentTimeInterval(double seconds, QOLMPlayer& player) {
    if (auto delegate = this->delegate()) delegate->seekRequestedToContentTimeInterval(*this, seconds, player);
}

// --- Key-value changes ---

void QOLMPlayerItem::keyValueChanged(const std::string& keyPath, const Value& change) {
    // The handling runs later on the main queue and keeps the item alive until then.
    auto self = std::static_pointer_cast<QOLMPlayerItem>(weak_from_this().lock());
    if (!self) return;
    platform::DispatchQueue::main()->async([self, keyPath, change] { self->handleKeyValueChange(keyPath, change); });
}

void QOLMPlayerItem::handleKeyValueChange(const std::string& keyPath, const Value& change) {
    if (keyPath == kQOLMPlayerItemKeyStatus) {
        handleStatusChange(change);
    } else if (keyPath == kQOLMPlayerItemKeyTimedMetadata) {
        Value items = change.isDictionary() ? change[platform::kKeyValueChangeNewKey] : Value();
        if (items.isArray()) reportTimedMetadata(items);
    }
    if (keyPath.empty() || !change.isDictionary()) return;
    if (std::find(clientKVOProperties_.begin(), clientKVOProperties_.end(), keyPath) == clientKVOProperties_.end())
        return;
    platform::NotificationCenter::defaultCenter().post(
        kQOLMPlayerItemKVO, Value(shared_from_this()),
        Value::dictionary({{kQOLMPlayerItemKVOPropertyKey, Value(keyPath)}, {kQOLMPlayerItemKVOChangeKey, change}}));
}

void QOLMPlayerItem::handleStatusChange(const Value& change) {
    qolmLog("Status got new value - " + (change.isDictionary() ? change[platform::kKeyValueChangeNewKey] : Value()).description());
    switch (status()) {
        case platform::AVPlayerItemStatus::ReadyToPlay:
            if (!startNotified_) {
                startNotified_ = true;
                // Providers of stitched streams set the ad-free duration themselves.
                if (platform::CMTimeCompare(contentDuration_, platform::kCMTimeZero) == 0) contentDuration_ = duration();
                if (auto delegate = this->delegate()) delegate->playerItemDidStartPlayingContent(*this);
                if (auto delegate = this->delegate()) delegate->seekOnStartForPlayerItem(*this);
            }
            if (stalled_.exchange(false))
                if (auto delegate = this->delegate()) delegate->playerItemDidResumePlaybackFromStall(*this);
            break;
        case platform::AVPlayerItemStatus::Failed:
            if (auto delegate = this->delegate()) delegate->playerItemDidFail(*this);
            break;
        case platform::AVPlayerItemStatus::Unknown:
            break;
    }
}

void QOLMPlayerItem::reportTimedMetadata(const Value& items) {
    auto& center = platform::NotificationCenter::defaultCenter();
    Value self(shared_from_this());
    center.post(kQOLMPlayerItemTimedMetadataNotification, self,
                Value::dictionary({{kQOLMPlayerItemTimedMetadataNotificationKey, items}}));
    // One notification per ID3 item, for the app's audience measurement.
    for (std::size_t i = 0; i < items.count(); ++i) {
        Value entry = items.at(i);
        auto metadata = entry.objectAs<platform::AVMetadataItem>();
        if (!metadata || metadata->keySpace() != platform::AVMetadataKeySpaceID3) continue;
        center.post(kQOLMID3Metadata, self, Value::dictionary({{kQOLMID3MetadataKey, entry}}));
    }
}

// --- The platform's notifications ---

void QOLMPlayerItem::playerItemDidFinishPlaying(const platform::Notification&) {
    if (auto delegate = this->delegate()) delegate->playerItemDidEndPlayingContent(*this);
}

void QOLMPlayerItem::playerItemDidJump(const platform::Notification&) {
    if (auto delegate = this->delegate()) delegate->playerItemDidTimeJump(*this);
}

void QOLMPlayerItem::playerItemDidStall(const platform::Notification&) {
    qolmLog("Stall");
    // One report per stall: the next ready status clears it.
    if (stalled_.exchange(true)) return;
    if (auto delegate = this->delegate()) delegate->playerItemDidStall(*this);
}

// --- Sidecar captions ---

void QOLMPlayerItem::loadCCXMLForURL(const std::optional<platform::URL>& url, CaptionCompletion completion) {
    if (!url) return;
    platform::HTTPRequest request(url->absoluteString());
    request.cachePolicy = platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = kCaptionRequestTimeout;
    request.maximumBodyBytes = platform::HTTPBodyLimits::kCaptions;
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    // Downloaded, parsed and answered off the main thread.
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::High)
        ->async([weakSelf, request = std::move(request), completion = std::move(completion)]() mutable {
            platform::HTTPSession session;  // only http and https, bounded redirects
            platform::HTTPResult result = session.fetchSynchronously(std::move(request));
            platform::ErrorPtr error = result.error;
            // An error page is no caption file.
            if (!error) platform::HTTPResponseSerializer::data().validateResponse(result.response, result.data, &error);
            bool success = false;
            if (!error) {
                if (auto self = weakSelf.lock()) {
                    success = static_cast<QOLMPlayerItem&>(*self).processCCXMLData(result.data);
                    // The item's last reference may be this one: let it go on the main queue.
                    platform::DispatchQueue::main()->async([self = std::move(self)] {});
                }
            }
            if (completion) completion(success, error);
        });
}

bool QOLMPlayerItem::processCCXMLData(const std::string& bytes) {
    CaptionParserMaker maker;
    {
        std::lock_guard lock(makers().mutex);
        maker = makers().captionParser;
    }
    if (!maker) {
        qolmLog("No caption parser is installed; sidecar captions are skipped");
        return false;
    }
    auto parser = maker();
    if (!parser || !parser->parseCaptionData(bytes)) return false;
    setParser(parser);
    parser->setPlayerItem(std::static_pointer_cast<QOLMPlayerItem>(shared_from_this()));
    return true;
}

void QOLMPlayerItem::activateCCNotificationsForPlayer(const std::shared_ptr<QOLMPlayer>& player) {
    if (auto parser = this->parser()) parser->startCCNotificationsForPlayer(player);
}

void QOLMPlayerItem::deactivateCCNotifications() {
    if (auto parser = this->parser()) parser->stopCCNotifications();
}

void QOLMPlayerItem::clearCCNotifications() {
    if (auto parser = this->parser()) parser->stopCCNotifications();
    setParser(nullptr);
}

void QOLMPlayerItem::setCaptionParserMaker(CaptionParserMaker maker) {
    std::lock_guard lock(makers().mutex);
    makers().captionParser = std::move(maker);
}

void QOLMPlayerItem::setFairPlayAssetLoaderDelegateMaker(FairPlayDelegateMaker maker) {
    std::lock_guard lock(makers().mutex);
    makers().fairPlayDelegate = std::move(maker);
}
