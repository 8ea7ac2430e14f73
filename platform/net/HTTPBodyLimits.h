#pragma once

#include <cstddef>

namespace platform {

// How long an answer of each kind may grow before its request fails with
// kURLErrorDataLengthExceedsMaximum (HTTPRequest::maximumBodyBytes). Each is
// many times the largest answer of its kind the app meets, and small enough
// that a server sending without end costs a few megabytes, not the program.
// Images have theirs in ImageLoader::kMaximumImageBytes.
struct HTTPBodyLimits {
    // Every request that names no limit of its own, through its session
    // (HTTPRequestSerializer::maximumBodyBytes): none is read without a bound.
    static constexpr std::size_t kDefault = 4 * 1024 * 1024;
    // JSON and XML feeds, configurations and the other documents a screen reads.
    static constexpr std::size_t kFeed = 4 * 1024 * 1024;
    // VAST and VMAP ad documents.
    static constexpr std::size_t kAdDocument = 4 * 1024 * 1024;
    // Caption and transcript files.
    static constexpr std::size_t kCaptions = 4 * 1024 * 1024;
    // HLS playlists, master and media.
    static constexpr std::size_t kPlaylist = 4 * 1024 * 1024;
    // Web pages the in-app browser and the story pages load.
    static constexpr std::size_t kWebPage = 4 * 1024 * 1024;
    // Media segments, and a progressive file's chunk (the whole file when its
    // server ignores the range asked for).
    static constexpr std::size_t kMedia = 64 * 1024 * 1024;
};

}  // namespace platform
