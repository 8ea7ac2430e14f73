#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVPlayerItem.h"

class QOLMVASTAdPlayerItem;

// What the item of a VAST ad reports, once per transition. All four are
// required; the VMAP pre-roll provider implements them.
class QOLMVASTAdPlayerItemDelegate {
public:
    virtual ~QOLMVASTAdPlayerItemDelegate() = default;
    // The first ready-to-play status.
    virtual void adPlayerItemDidStartPlaying(QOLMVASTAdPlayerItem& item) = 0;
    virtual void adPlayerItemDidFail(QOLMVASTAdPlayerItem& item) = 0;
    // The first stall since the item was last ready.
    virtual void adPlayerItemDidStall(QOLMVASTAdPlayerItem& item) = 0;
    // Ready to play again after a stall.
    virtual void adPlayerItemDidResumePlaybackFromStall(QOLMVASTAdPlayerItem& item) = 0;
};

// The player item of one VAST ad's media file (a plain platform item, not a
// content item). It watches its own "status" and its stall notification and
// tells its delegate that the ad started, failed, stalled or resumed.
//
// Status changes are handled on the main queue, so the start, resumption and
// failure reports arrive on the main thread; a stall is reported on the
// thread that posts the stall notification. The delegate is held weakly; a
// report without a delegate is dropped, and the flags change all the same.
class QOLMVASTAdPlayerItem : public platform::AVPlayerItem {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    // init(assetURL:): always an item; its asset loads "duration" automatically.
    static std::shared_ptr<QOLMVASTAdPlayerItem> create(const platform::URL& assetURL);

    QOLMVASTAdPlayerItem(ConstructionKey, const platform::URL& assetURL);
    ~QOLMVASTAdPlayerItem() override;

    std::shared_ptr<QOLMVASTAdPlayerItemDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QOLMVASTAdPlayerItemDelegate> delegate) { delegate_ = std::move(delegate); }
    // The observations are installed.
    bool initDone() const { return initDone_; }
    // A stall was reported and no resumption yet.
    bool stalled() const { return stalled_; }
    // The start was reported.
    bool startNotified() const { return startNotified_; }

    std::string className() const override { return "QOLMVASTAdPlayerItem"; }

private:
    void addObservations();
    void statusChanged(const std::string& keyPath, const platform::Value& change);
    void handleStatusChange(const std::string& keyPath, platform::AVPlayerItemStatus status);
    void playerItemDidStall(const platform::Notification& notification);

    std::weak_ptr<QOLMVASTAdPlayerItemDelegate> delegate_;
    bool initDone_ = false;
    std::atomic<bool> stalled_{false};
    bool startNotified_ = false;
    std::vector<platform::ObserverToken> notificationTokens_;
};

using QOLMVASTAdPlayerItemPtr = std::shared_ptr<QOLMVASTAdPlayerItem>;
