#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/ImageLoader.h"

namespace platform {

class HTTPSession;

// The image loader of the network layer: fetches http and https addresses
// with an HTTP session (TLS verified), keeps the images it made in a small
// in-memory cache (least recently used out first), and lets loads of one
// address that overlap share one request. Any other address, an answer that
// is not a 2xx status and a body that is no image fail as a missing image
// does; a transport error is passed on as it came. Completions run on the
// main queue, once, unless cancelled; a load answered from the cache still
// completes on a later turn of the main queue. Use from the main thread.
class HTTPImageLoader : public ImageLoader {
public:
    static constexpr std::size_t kDefaultCacheCapacity = 200;  // images

    explicit HTTPImageLoader(std::size_t cacheCapacity = kDefaultCacheCapacity);
    ~HTTPImageLoader() override;
    HTTPImageLoader(const HTTPImageLoader&) = delete;
    HTTPImageLoader& operator=(const HTTPImageLoader&) = delete;

    // Makes a new HTTP image loader the shared one (the program calls it at start).
    static std::shared_ptr<HTTPImageLoader> install();

    std::shared_ptr<ImageLoadTask> loadImage(const std::string& url, Completion completion) override;

    std::size_t cachedImageCount() const;
    void removeAllCachedImages();
    // Requests on the wire now.
    std::size_t requestsInFlight() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<HTTPSession> session_;
};

}  // namespace platform
