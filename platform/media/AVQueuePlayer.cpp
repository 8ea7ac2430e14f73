#include "platform/media/AVQueuePlayer.h"

#include <algorithm>

#include "platform/foundation/Exception.h"

namespace platform {

AVQueuePlayer::AVQueuePlayer() { setActionAtItemEnd(AVPlayerActionAtItemEnd::Advance); }

AVQueuePlayer::AVQueuePlayer(const std::vector<AVPlayerItemPtr>& items) : AVQueuePlayer() {
    for (const auto& item : items) insertItem(item, nullptr);
}

AVQueuePlayer::~AVQueuePlayer() {
    // The current item is one of the queue; the base lets go of it again harmlessly.
    for (const auto& item : items_) detachSilently(item);
}

std::shared_ptr<AVQueuePlayer> AVQueuePlayer::queuePlayerWithItems(const std::vector<AVPlayerItemPtr>& items) {
    return std::make_shared<AVQueuePlayer>(items);
}

bool AVQueuePlayer::canInsertItem(const AVPlayerItemPtr& item, const AVPlayerItemPtr& afterItem) const {
    if (!item) return false;
    if (std::find(items_.begin(), items_.end(), item) != items_.end()) return false;
    if (isHeldElsewhere(item)) return false;
    if (afterItem && std::find(items_.begin(), items_.end(), afterItem) == items_.end()) return false;
    return true;
}

void AVQueuePlayer::insertItem(const AVPlayerItemPtr& item, const AVPlayerItemPtr& afterItem) {
    if (!canInsertItem(item, afterItem)) {
        if (item) checkAssociation(item);
        throw Exception::invalidArgument("The item cannot be inserted into the queue.");
    }
    auto position = items_.end();
    if (afterItem) position = std::find(items_.begin(), items_.end(), afterItem) + 1;
    items_.insert(position, item);
    attach(item);
    if (!currentItem()) setCurrentItem(items_.front());
}

void AVQueuePlayer::removeItem(const AVPlayerItemPtr& item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    bool wasCurrent = item == currentItem();
    items_.erase(it);
    detach(item);
    if (wasCurrent) setCurrentItem(items_.empty() ? nullptr : items_.front());
}

void AVQueuePlayer::removeAllItems() {
    auto items = std::move(items_);
    items_.clear();
    for (const auto& item : items) detach(item);
    setCurrentItem(nullptr);
}

void AVQueuePlayer::advanceToNextItem() {
    if (auto current = currentItem()) removeItem(current);
}

void AVQueuePlayer::replaceCurrentItemWithPlayerItem(AVPlayerItemPtr item) {
    auto current = currentItem();
    if (item == current) return;
    if (item) {
        checkAssociation(item);
        // An item already waiting in the queue moves to the front.
        auto queued = std::find(items_.begin(), items_.end(), item);
        if (queued != items_.end()) items_.erase(queued);
    }
    if (current) {
        items_.erase(std::find(items_.begin(), items_.end(), current));
        detach(current);
    }
    if (item) {
        items_.insert(items_.begin(), item);
        attach(item);
    }
    setCurrentItem(items_.empty() ? nullptr : items_.front());
}

void AVQueuePlayer::currentItemDidPlayToEnd(const AVPlayerItemPtr& item) {
    if (actionAtItemEnd() != AVPlayerActionAtItemEnd::Advance) {
        AVPlayer::currentItemDidPlayToEnd(item);
        return;
    }
    removeItem(item);
    if (items_.empty()) setRate(0);  // nothing left to play
}

}  // namespace platform
