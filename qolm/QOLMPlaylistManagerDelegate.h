#pragma once

#include <memory>

class QOLMPlayer;
class QOLMPlayerItem;
class QOLMPlaylistManager;

// How the playlist manager calls back into the app's player host. The
// manager holds it weakly; with no delegate nothing is called.
//
// playerForPlayback is required. The other two are optional: their default
// does nothing, which is what not answering amounts to for them.
class QOLMPlaylistManagerDelegate {
public:
    using Manager = std::shared_ptr<QOLMPlaylistManager>;

    virtual ~QOLMPlaylistManagerDelegate() = default;

    // A playlist starts: the host shows this player in its player view.
    virtual void playerForPlayback(const Manager& manager, const std::shared_ptr<QOLMPlayer>& player) = 0;
    // A provider's content item is about to be prepared and handed to the player.
    virtual void playerItemForPlayback(const Manager& manager, const std::shared_ptr<QOLMPlayerItem>& item) {}
    // The FairPlay key session of the current item expired; the host may set
    // a new fairplayTicket and fairplaySessionId on the manager during the call.
    // Called on the FairPlay key-request queue, not the main queue.
    virtual void playlistManagerFairPlaySessionExpired(const Manager& manager) {}
};
