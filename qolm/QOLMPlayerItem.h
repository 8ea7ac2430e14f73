#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QOLMPlayerItemDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVAssetResourceLoaderDelegate.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/CMTime.h"

class QOLMPlayer;
class QOLMPlayerItemModel;

// Key paths the item always observes on itself.
inline constexpr const char* kQOLMPlayerItemKeyStatus = "status";
inline constexpr const char* kQOLMPlayerItemKeyTimedMetadata = "timedMetadata";
// Posted with every timed-metadata change (object: the item); the providers
// of stitched streams read the whole metadata array under the key.
inline constexpr const char* kQOLMPlayerItemTimedMetadataNotification = "kQOLMPlayerItemTimedMetadataNotification";
inline constexpr const char* kQOLMPlayerItemTimedMetadataNotificationKey =
    "kQOLMPlayerItemTimedMetadataNotificationKey";

// What the item needs of the parser of its sidecar caption file. The
// timed-text caption parser implements it and installs its maker with
// QOLMPlayerItem::setCaptionParserMaker; until then no caption file parses.
class QOLMPlayerItemCaptionParser {
public:
    virtual ~QOLMPlayerItemCaptionParser() = default;
    // Parses the downloaded file; false when it holds no usable captions.
    virtual bool parseCaptionData(const std::string& bytes) = 0;
    // The item whose captions these are (held weakly).
    virtual void setPlayerItem(std::weak_ptr<QOLMPlayerItem> item) = 0;
    virtual void startCCNotificationsForPlayer(const std::shared_ptr<QOLMPlayer>& player) = 0;
    virtual void stopCCNotifications() = 0;
};

// The player item of one content asset. It watches its own status, timed
// metadata, end, time jumps and stalls and turns them into calls of its
// delegate (the resource provider); it posts timed metadata (and each ID3
// item) and the changes of key paths that clients asked to observe; it
// carries the content duration, owns the sidecar caption parser and the
// FairPlay loader delegate of its asset, and produces its facts record.
//
// Key-value changes are handled on the main queue, in order; the platform's
// end, time-jump and stall notifications on the thread that posts them.
class QOLMPlayerItem : public platform::AVPlayerItem {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    using CaptionCompletion = std::function<void(bool success, const platform::ErrorPtr& error)>;
    using CaptionParserMaker = std::function<std::shared_ptr<QOLMPlayerItemCaptionParser>()>;
    using FairPlayDelegateMaker = std::function<std::shared_ptr<platform::AVAssetResourceLoaderDelegate>()>;

    // Seconds a caption download may go without an answer.
    static constexpr double kCaptionRequestTimeout = 180;

    // init(assetURLString:withFairPlaySupport:): an item for the asset at the
    // URL, or nullptr when the text is not a URL. With FairPlay support the
    // asset's content keys go to fairplayAssetLoaderDelegate, called on
    // resourceRequestDispatchQueue.
    static std::shared_ptr<QOLMPlayerItem> create(const std::string& assetURLString, bool withFairPlaySupport);

    QOLMPlayerItem(ConstructionKey, platform::AVAssetPtr asset);
    ~QOLMPlayerItem() override;

    // The duration without ads: zero until the item first becomes ready, when
    // it takes the item's duration unless a provider set it already.
    const platform::CMTime& contentDuration() const { return contentDuration_; }
    void setContentDuration(const platform::CMTime& duration) { contentDuration_ = duration; }
    // Key paths clients asked to observe. Setting the list only changes the
    // list: observations follow requestKVOFor alone.
    const std::vector<std::string>& clientKVOProperties() const { return clientKVOProperties_; }
    void setClientKVOProperties(std::vector<std::string> keyPaths) { clientKVOProperties_ = std::move(keyPaths); }
    // Text attributes the caption parser lays over every cue (a dictionary, or none).
    platform::Value closedCaptionStylingAttributes() const;
    void setClosedCaptionStylingAttributes(platform::Value attributes);
    // The parser of the sidecar caption file, once one was loaded.
    std::shared_ptr<QOLMPlayerItemCaptionParser> parser() const;
    void setParser(std::shared_ptr<QOLMPlayerItemCaptionParser> parser);
    std::shared_ptr<QOLMPlayerItemDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QOLMPlayerItemDelegate> delegate) { delegate_ = std::move(delegate); }
    // "com.ztr.qolm.fairplay.ckc.requests".
    const std::shared_ptr<platform::DispatchQueue>& resourceRequestDispatchQueue() const { return resourceQueue_; }
    // The FairPlay key exchange of this asset; nullptr while no maker is installed.
    const std::shared_ptr<platform::AVAssetResourceLoaderDelegate>& fairplayAssetLoaderDelegate() const {
        return fairplayDelegate_;
    }

    // The delegate's content time in whole seconds when it answers, else the item's own time.
    platform::CMTime currentContentTime();
    // A new facts record of the item.
    std::shared_ptr<QOLMPlayerItemModel> snapshot() const;
    // Forwards changes of the key path as kQOLMPlayerItemKVO notifications.
    void requestKVOFor(const std::string& keyPath);
    // Hands a seek by content time to the delegate; nothing else.
    void seektoContentTimeInterval(double seconds, QOLMPlayer& player);

    // Downloads and parses a sidecar caption file and keeps its parser. No URL:
    // nothing happens and the completion is never called. The completion runs
    // on a global queue, not the main queue.
    void loadCCXMLForURL(const std::optional<platform::URL>& url, CaptionCompletion completion);
    void activateCCNotificationsForPlayer(const std::shared_ptr<QOLMPlayer>& player);
    void deactivateCCNotifications();
    // Stops caption dispatch and drops the parser.
    void clearCCNotifications();

    // Seams for the caption parser and the FairPlay key exchange, which plug
    // in from their own classes. An empty maker removes one.
    static void setCaptionParserMaker(CaptionParserMaker maker);
    static void setFairPlayAssetLoaderDelegateMaker(FairPlayDelegateMaker maker);

    std::string className() const override { return "QOLMPlayerItem"; }

private:
    void addPlayerItemObservers();
    void removePlayerItemObservers();
    const void* observerAddress() const { return static_cast<const void*>(this); }
    void keyValueChanged(const std::string& keyPath, const platform::Value& change);
    void handleKeyValueChange(const std::string& keyPath, const platform::Value& change);
    void handleStatusChange(const platform::Value& change);
    void reportTimedMetadata(const platform::Value& items);
    void playerItemDidFinishPlaying(const platform::Notification& notification);
    void playerItemDidJump(const platform::Notification& notification);
    void playerItemDidStall(const platform::Notification& notification);
    bool processCCXMLData(const std::string& bytes);

    platform::CMTime contentDuration_ = platform::kCMTimeZero;
    std::vector<std::string> clientKVOProperties_;
    std::weak_ptr<QOLMPlayerItemDelegate> delegate_;
    std::shared_ptr<platform::DispatchQueue> resourceQueue_;
    std::shared_ptr<platform::AVAssetResourceLoaderDelegate> fairplayDelegate_;
    std::vector<platform::ObserverToken> notificationTokens_;
    std::atomic<bool> stalled_{false};
    bool initDone_ = false;
    bool startNotified_ = false;

    // The caption download attaches the parser from a global queue.
    mutable std::mutex captionMutex_;
    platform::Value closedCaptionStylingAttributes_;
    std::shared_ptr<QOLMPlayerItemCaptionParser> parser_;
};

using QOLMPlayerItemPtr = std::shared_ptr<QOLMPlayerItem>;
