#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVAssetResourceLoaderDelegate.h"
#include "platform/media/AVAssetResourceLoadingRequest.h"

namespace platform {

class DispatchQueue;
class MediaTestDriver;

// The loader of an asset's resources that the engine cannot load itself:
// it hands them to its delegate, held weakly and called on its own queue.
class AVAssetResourceLoader : public Object {
public:
    using Completion = std::function<void(const std::shared_ptr<AVAssetResourceLoadingRequest>& request,
                                          const ErrorPtr& error)>;

    AVAssetResourceLoader() = default;

    // setDelegate:queue:. A delegate needs a serial queue; none raises
    // NSInvalidArgumentException. nullptr delegate clears both.
    void setDelegate(std::weak_ptr<AVAssetResourceLoaderDelegate> delegate, std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<AVAssetResourceLoaderDelegate> delegate() const;
    std::shared_ptr<DispatchQueue> delegateQueue() const;

    // --- for the engine (and tests through MediaTestDriver) ---
    // Asks the delegate, on its queue, to load the resource. The completion
    // runs on the main queue once the request is finished: with no error when
    // the delegate finished it with finishLoading, else with the error (the
    // delegate's, or one saying that no delegate loads it).
    std::shared_ptr<AVAssetResourceLoadingRequest> loadResource(std::optional<URL> url, bool renewal,
                                                                bool withDataRequest, Completion completion);
    // Cancels the requests still waiting, and tells the delegate.
    void cancelPendingRequests();
    // Every request made so far, oldest first.
    std::vector<std::shared_ptr<AVAssetResourceLoadingRequest>> requests() const;

    std::string className() const override { return "AVAssetResourceLoader"; }

private:
    friend class MediaTestDriver;
    std::shared_ptr<AVAssetResourceLoadingRequest> makeRequest(std::optional<URL> url, bool renewal,
                                                               bool withDataRequest, Completion completion);
    void dispatch(const std::shared_ptr<AVAssetResourceLoadingRequest>& request, bool renewal);

    mutable std::mutex mutex_;
    std::weak_ptr<AVAssetResourceLoaderDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    std::vector<std::shared_ptr<AVAssetResourceLoadingRequest>> requests_;
};

using AVAssetResourceLoaderPtr = std::shared_ptr<AVAssetResourceLoader>;

}  // namespace platform
