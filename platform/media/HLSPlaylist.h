#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One variant stream of a master playlist (EXT-X-STREAM-INF).
struct HLSVariant {
    std::string uri;  // as written; resolved against the playlist's URL by the loader
    long long bandwidth = -1;
    long long averageBandwidth = -1;
    std::string codecs;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    std::string audioGroup;
    std::string subtitlesGroup;
    std::string closedCaptionsGroup;
};

// One alternative rendition (EXT-X-MEDIA).
struct HLSRendition {
    std::string type;  // "AUDIO", "VIDEO", "SUBTITLES", "CLOSED-CAPTIONS"
    std::string groupID;
    std::string name;
    std::string language;
    std::string uri;
    std::string instreamID;
    std::string characteristics;  // comma-separated
    bool isDefault = false;
    bool autoselect = false;
    bool forced = false;
};

// A key of the segments that follow it (EXT-X-KEY, EXT-X-SESSION-KEY).
struct HLSKey {
    std::string method;  // "NONE", "AES-128", "SAMPLE-AES", …
    std::string uri;
    std::string keyFormat;
};

struct HLSSegment {
    double duration = 0;
    std::string uri;
};

// An HTTP Live Streaming playlist, master or media, read from its text.
class HLSPlaylist {
public:
    enum class Kind { Master, Media };

    // The playlist, or nothing with *error set: the text must start with
    // "#EXTM3U"; durations must be finite and not negative; a master
    // playlist needs at least one variant with a URI; master and media tags
    // do not mix.
    static std::optional<HLSPlaylist> parse(std::string_view text, std::string* error = nullptr);
    // "KEY=VALUE,KEY=\"quoted, with commas\"" as pairs, quotes removed.
    static std::vector<std::pair<std::string, std::string>> parseAttributes(std::string_view text);

    Kind kind = Kind::Media;

    // Master playlist.
    std::vector<HLSVariant> variants;
    std::vector<HLSRendition> renditions;

    // Media playlist.
    double targetDuration = 0;
    long long mediaSequence = 0;
    std::string playlistType;  // "VOD", "EVENT" or ""
    bool endList = false;
    std::vector<HLSSegment> segments;
    // Keys of the media playlist, and session keys of a master playlist, in order.
    std::vector<HLSKey> keys;

    // Sum of the segment durations.
    double totalDuration() const;
    // A media playlist without EXT-X-ENDLIST may still grow: live.
    bool isLive() const { return kind == Kind::Media && !endList; }
};

}  // namespace platform
