#pragma once

#include <optional>

class QOLMPlayer;
class QOLMPlayerItem;

// How a content item tells its resource provider what happened to it. The
// provider base answers every method (QOLMResourceProvider); providers of
// stitched streams override some of them.
//
// The first two methods are required. Every other one is optional: the
// default does nothing, which is what not answering amounts to for a method
// without a result; currentContentTimeForPlayerItem answers std::nullopt by
// default, which the item reads as "does not answer".
class QOLMPlayerItemDelegate {
public:
    virtual ~QOLMPlayerItemDelegate() = default;

    // The item's status first became ready to play (once per item).
    virtual void playerItemDidStartPlayingContent(QOLMPlayerItem& item) = 0;
    // The item played to its end.
    virtual void playerItemDidEndPlayingContent(QOLMPlayerItem& item) = 0;

    // A seek by content time (seconds) was asked of the player or the item.
    virtual void seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds, QOLMPlayer& player) {}
    // The content time in seconds, for streams whose stream time includes ads.
    virtual std::optional<double> currentContentTimeForPlayerItem(QOLMPlayerItem& item) { return std::nullopt; }
    virtual void playerItemDidPlayOnUserRequest(QOLMPlayerItem& item) {}
    virtual void playerItemDidPlayAfterAd(QOLMPlayerItem& item) {}
    virtual void playerItemDidPauseOnUserRequest(QOLMPlayerItem& item) {}
    virtual void playerItemDidPauseForAd(QOLMPlayerItem& item) {}
    // Right after playerItemDidStartPlayingContent.
    virtual void seekOnStartForPlayerItem(QOLMPlayerItem& item) {}
    virtual void playerItemDidTimeJump(QOLMPlayerItem& item) {}
    // The first stall while not already stalled.
    virtual void playerItemDidStall(QOLMPlayerItem& item) {}
    // The status was seen ready to play while stalled.
    virtual void playerItemDidResumePlaybackFromStall(QOLMPlayerItem& item) {}
    virtual void playerItemDidFail(QOLMPlayerItem& item) {}
};
