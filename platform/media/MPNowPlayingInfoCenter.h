#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

inline constexpr const char* MPMediaItemPropertyTitle = "title";
inline constexpr const char* MPMediaItemPropertyArtist = "artist";
inline constexpr const char* MPMediaItemPropertyAlbumTitle = "albumTitle";
inline constexpr const char* MPMediaItemPropertyArtwork = "artwork";
inline constexpr const char* MPMediaItemPropertyPlaybackDuration = "playbackDuration";
inline constexpr const char* MPNowPlayingInfoPropertyElapsedPlaybackTime = "MPNowPlayingInfoPropertyElapsedPlaybackTime";
inline constexpr const char* MPNowPlayingInfoPropertyPlaybackRate = "MPNowPlayingInfoPropertyPlaybackRate";
inline constexpr const char* MPNowPlayingInfoPropertyIsLiveStream = "MPNowPlayingInfoPropertyIsLiveStream";

// What the lock screen would show as playing: the dictionary last set, and
// every one set before (newest last).
class MPNowPlayingInfoCenter : public Object {
public:
    static std::shared_ptr<MPNowPlayingInfoCenter> defaultCenter();

    // A copy of the dictionary set; none when nothing is playing.
    Value nowPlayingInfo() const;
    // Keeps a copy; none clears it.
    void setNowPlayingInfo(const Value& info);
    std::vector<Value> history() const;

    std::string className() const override { return "MPNowPlayingInfoCenter"; }

private:
    mutable std::mutex mutex_;
    Value info_;
    std::vector<Value> history_;
};

}  // namespace platform
