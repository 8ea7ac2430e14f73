#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/HTTPResponse.h"
#include "platform/ui/ImageLoader.h"

namespace platform {

class HTTPSession;

// The image loader of the network layer: fetches http and https addresses
// with an HTTP session (TLS verified), keeps the images it made in a small
// in-memory cache (least recently used out first), and lets loads of one
// address that overlap share one request, loads of its bytes included. Any
// other address, an answer that is not a 2xx status and a body that is no
// image fail as a missing image does; a transport error is passed on as it came. Completions run on the
// main queue, once, unless cancelled; a load answered from the cache still
// completes on a later turn of the main queue. Loads may start on any thread.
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

    // The answer to an address as it came (status and body not judged, the
    // cache not read), for callers that keep the bytes themselves; it rides
    // on a request already in flight for that address.
    using DataCompletion = std::function<void(const HTTPResponsePtr& response, const std::string& data, ErrorPtr error)>;
    std::shared_ptr<ImageLoadTask> loadData(const std::string& url, DataCompletion completion);

    std::size_t cachedImageCount() const;
    void removeAllCachedImages();
    // Requests on the wire now.
    std::size_t requestsInFlight() const;

    struct State;

private:
    struct Waiter;
    std::shared_ptr<ImageLoadTask> load(const std::string& url, Waiter waiter);

    std::shared_ptr<State> state_;
    std::unique_ptr<HTTPSession> session_;
};

}  // namespace platform
