// HLS playlists, as the media engine's loader reads a fetched one: a master
// playlist names its first variant relative to its own address, a media
// playlist becomes the item's content (duration, tracks, keys, renditions).
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/URL.h"
#include "platform/media/HLSLoader.h"
#include "platform/media/HLSPlaylist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string body = ztr::fuzz::documentOf(data, size);
    static const platform::URL playlistURL = *platform::URL::parse("https://media.example.test/v/master.m3u8");
    std::string problem;
    auto playlist = platform::HLSPlaylist::parse(body, &problem);
    if (!playlist) return 0;
    if (playlist->kind == platform::HLSPlaylist::Kind::Master) {
        if (playlist->variants.empty()) __builtin_trap();  // the parser promises one
        auto variantURL = platform::URL::parse(playlist->variants.front().uri, playlistURL);
        if (!variantURL) return 0;
        // The variant's own playlist is another fetch; an empty one stands in for it.
        platform::HLSPlaylist media;
        platform::HLSLoader::contentFrom(media, *variantURL, &*playlist, &playlistURL);
    } else {
        platform::HLSLoader::contentFrom(*playlist, playlistURL, nullptr, nullptr);
    }
    return 0;
}
