#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVAsset.h"
#include "platform/media/AVAssetResourceLoader.h"

namespace platform {

class HLSLoader;
class ProgressiveLoader;
class MediaTestDriver;

// Options key: a dictionary of header fields sent with the asset's requests.
inline constexpr const char* AVURLAssetHTTPHeaderFieldsKey = "AVURLAssetHTTPHeaderFieldsKey";

// An asset at a URL, over http or https (any other scheme fails to load):
// an HLS playlist (its resource loader hands the stream's content keys to a
// delegate) or a progressive file (MP4, M4A, AAC, MP3). A URL whose path
// names a playlist goes to the playlist loader; anything else is opened as a
// file, and handed to the playlist loader when its first bytes are a playlist.
class AVURLAsset : public AVAsset {
public:
    explicit AVURLAsset(URL url, Value options = {});
    ~AVURLAsset() override;
    static std::shared_ptr<AVURLAsset> URLAssetWithURL(const URL& url, Value options = {});

    const URL& url() const { return url_; }
    const Value& options() const { return options_; }
    const std::shared_ptr<AVAssetResourceLoader>& resourceLoader() const { return resourceLoader_; }

    std::string className() const override { return "AVURLAsset"; }
    std::string description() const override;

protected:
    void startLoading() override;
    void stopLoading() override;

private:
    friend class MediaTestDriver;

    URL url_;
    Value options_;
    std::shared_ptr<AVAssetResourceLoader> resourceLoader_;
    void startPlaylistLoad();
    std::vector<std::pair<std::string, std::string>> headerFields() const;

    std::shared_ptr<HLSLoader> loader_;
    std::shared_ptr<ProgressiveLoader> progressiveLoader_;
    // Set by MediaTestDriver: content that loads with no network.
    std::optional<MediaContent> scriptedContent_;
    ErrorPtr scriptedError_;
    bool holdScriptedLoad_ = false;
    bool scripted_ = false;
};

using AVURLAssetPtr = std::shared_ptr<AVURLAsset>;

}  // namespace platform
