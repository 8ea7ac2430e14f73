#pragma once

#include <memory>
#include <vector>

#include "platform/media/AVPlayer.h"

namespace platform {

// A player of a queue of items: the first is the current item. When the
// current item plays to its end (or is removed) the next one becomes
// current and plays at the player's rate once it is ready; when the queue
// runs out the rate drops to 0. A failed item stays current until removed.
class AVQueuePlayer : public AVPlayer {
public:
    AVQueuePlayer();
    explicit AVQueuePlayer(const std::vector<AVPlayerItemPtr>& items);
    ~AVQueuePlayer() override;
    static std::shared_ptr<AVQueuePlayer> queuePlayerWithItems(const std::vector<AVPlayerItemPtr>& items);

    // The queue, current item first.
    std::vector<AVPlayerItemPtr> items() const { return items_; }
    // Whether insertItem would take it: an item no player holds (or this
    // one, elsewhere in the queue: no), after an item of the queue (or at the end).
    bool canInsertItem(const AVPlayerItemPtr& item, const AVPlayerItemPtr& afterItem) const;
    // Inserts after `afterItem`, or at the end when it is nullptr; raises
    // NSInvalidArgumentException when canInsertItem says no.
    void insertItem(const AVPlayerItemPtr& item, const AVPlayerItemPtr& afterItem);
    void removeItem(const AVPlayerItemPtr& item);
    void removeAllItems();
    // Ends the current item and makes the next one current.
    void advanceToNextItem();
    void replaceCurrentItemWithPlayerItem(AVPlayerItemPtr item) override;

    std::string className() const override { return "AVQueuePlayer"; }

protected:
    bool isQueuePlayer() const override { return true; }
    void currentItemDidPlayToEnd(const AVPlayerItemPtr& item) override;

private:
    std::vector<AVPlayerItemPtr> items_;
};

using AVQueuePlayerPtr = std::shared_ptr<AVQueuePlayer>;

}  // namespace platform
