#include "platform/media/AVAssetResourceLoader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/media/AVError.h"

namespace platform {

void AVAssetResourceLoader::setDelegate(std::weak_ptr<AVAssetResourceLoaderDelegate> delegate,
                                        std::shared_ptr<DispatchQueue> queue) {
    bool hasDelegate = !delegate.expired();
    if (hasDelegate && !queue)
        throw Exception::invalidArgument("A resource loader delegate needs a dispatch queue.");
    if (hasDelegate && !queue->isSerial())
        throw Exception::invalidArgument("The resource loader's delegate queue must be a serial queue.");
    std::lock_guard lock(mutex_);
    delegate_ = hasDelegate ? std::move(delegate) : std::weak_ptr<AVAssetResourceLoaderDelegate>();
    queue_ = hasDelegate ? std::move(queue) : nullptr;
}

std::shared_ptr<AVAssetResourceLoaderDelegate> AVAssetResourceLoader::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::shared_ptr<DispatchQueue> AVAssetResourceLoader::delegateQueue() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

std::shared_ptr<AVAssetResourceLoadingRequest> AVAssetResourceLoader::loadResource(std::optional<URL> url,
                                                                                   bool renewal,
                                                                                   bool withDataRequest,
                                                                                   Completion completion) {
    auto request = makeRequest(std::move(url), renewal, withDataRequest, std::move(completion));
    dispatch(request, renewal);
    return request;
}

std::shared_ptr<AVAssetResourceLoadingRequest> AVAssetResourceLoader::makeRequest(std::optional<URL> url,
                                                                                  bool renewal,
                                                                                  bool withDataRequest,
                                                                                  Completion completion) {
    // The completion hops to the main queue, where the engine lives.
    auto onFinish = [completion](AVAssetResourceLoadingRequest& request) {
        if (!completion) return;
        auto shared = std::static_pointer_cast<AVAssetResourceLoadingRequest>(request.shared_from_this());
        ErrorPtr error = request.error();
        DispatchQueue::main()->async([completion, shared, error] { completion(shared, error); });
    };
    if (renewal) return std::make_shared<AVAssetResourceRenewalRequest>(std::move(url), withDataRequest, onFinish);
    return std::make_shared<AVAssetResourceLoadingRequest>(std::move(url), withDataRequest, onFinish);
}

void AVAssetResourceLoader::dispatch(const std::shared_ptr<AVAssetResourceLoadingRequest>& request, bool renewal) {
    std::shared_ptr<AVAssetResourceLoaderDelegate> delegate;
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        delegate = delegate_.lock();
        queue = queue_;
    }
    if (!delegate || !queue) {
        request->finishUnloaded(makeAVError(AVErrorUnknown, "No resource loader delegate loads this resource."));
        return;
    }
    auto self = std::static_pointer_cast<AVAssetResourceLoader>(shared_from_this());
    std::weak_ptr<AVAssetResourceLoaderDelegate> weakDelegate = delegate;
    delegate.reset();  // held weakly, as the loader holds it
    queue->async([self, weakDelegate, request, renewal] {
        auto delegate = weakDelegate.lock();
        std::optional<bool> wait;
        if (delegate && renewal) {
            auto renewalRequest = std::static_pointer_cast<AVAssetResourceRenewalRequest>(request);
            wait = delegate->shouldWaitForRenewalOfRequestedResource(*self, renewalRequest);
        }
        if (delegate && !wait) wait = delegate->shouldWaitForLoadingOfRequestedResource(*self, request);
        if (!wait.value_or(false)) {
            // Declined (or unanswered) and not finished by the delegate: the resource cannot load.
            request->finishUnloaded(
                makeAVError(AVErrorUnknown, "The resource loader delegate did not load the resource."));
        }
    });
}

void AVAssetResourceLoader::cancelPendingRequests() {
    std::vector<std::shared_ptr<AVAssetResourceLoadingRequest>> pending;
    std::shared_ptr<AVAssetResourceLoaderDelegate> delegate;
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : requests_) {
            if (!r->isFinished()) pending.push_back(r);
        }
        delegate = delegate_.lock();
        queue = queue_;
    }
    for (const auto& r : pending) r->cancel();
    if (!delegate || !queue || pending.empty()) return;
    auto self = std::static_pointer_cast<AVAssetResourceLoader>(shared_from_this());
    std::weak_ptr<AVAssetResourceLoaderDelegate> weakDelegate = delegate;
    queue->async([self, weakDelegate, pending] {
        if (auto d = weakDelegate.lock()) {
            for (const auto& r : pending) d->didCancelLoadingRequest(*self, r);
        }
    });
}

std::vector<std::shared_ptr<AVAssetResourceLoadingRequest>> AVAssetResourceLoader::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace platform
