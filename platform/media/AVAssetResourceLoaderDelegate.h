#pragma once

#include <memory>
#include <optional>

namespace platform {

class AVAssetResourceLoader;
class AVAssetResourceLoadingRequest;
class AVAssetResourceRenewalRequest;

// What the resource loader asks of the object that loads resources the
// engine cannot (content keys). Every method is optional: nothing means the
// delegate does not answer. Called on the delegate queue given with the
// delegate.
class AVAssetResourceLoaderDelegate {
public:
    virtual ~AVAssetResourceLoaderDelegate() = default;

    // true: the delegate loads the resource and finishes the request (now
    // or later); false: it will not, and the resource fails to load.
    virtual std::optional<bool> shouldWaitForLoadingOfRequestedResource(
        AVAssetResourceLoader& loader, const std::shared_ptr<AVAssetResourceLoadingRequest>& loadingRequest) {
        return std::nullopt;
    }
    // The same for the renewal of a key. A delegate that does not answer is
    // asked shouldWaitForLoadingOfRequestedResource instead.
    virtual std::optional<bool> shouldWaitForRenewalOfRequestedResource(
        AVAssetResourceLoader& loader, const std::shared_ptr<AVAssetResourceRenewalRequest>& renewalRequest) {
        return std::nullopt;
    }
    // A request the engine no longer needs.
    virtual void didCancelLoadingRequest(AVAssetResourceLoader& loader,
                                         const std::shared_ptr<AVAssetResourceLoadingRequest>& loadingRequest) {}
};

}  // namespace platform
