#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVAsset.h"
#include "platform/media/AVAssetResourceLoader.h"

namespace platform {

class HLSLoader;
class MediaTestDriver;

// Options key: a dictionary of header fields sent with the asset's requests.
inline constexpr const char* AVURLAssetHTTPHeaderFieldsKey = "AVURLAssetHTTPHeaderFieldsKey";

// An asset at a URL. Loading fetches the HLS playlist over http or https
// (any other scheme fails to load); its resource loader hands the stream's
// content keys to a delegate.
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
    std::shared_ptr<HLSLoader> loader_;
    // Set by MediaTestDriver: content that loads with no network.
    std::optional<MediaContent> scriptedContent_;
    ErrorPtr scriptedError_;
    bool holdScriptedLoad_ = false;
    bool scripted_ = false;
};

using AVURLAssetPtr = std::shared_ptr<AVURLAsset>;

}  // namespace platform
