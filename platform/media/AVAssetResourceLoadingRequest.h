#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVAssetResourceLoadingContentInformationRequest.h"
#include "platform/media/AVAssetResourceLoadingDataRequest.h"

namespace platform {

class MediaTestDriver;

// One resource the engine asks the resource loader's delegate to load: a
// content key of a protected stream ("skd://…"), for example. The delegate
// answers through the data request and finishes the request exactly once,
// from any thread.
class AVAssetResourceLoadingRequest : public Object {
public:
    using FinishHandler = std::function<void(AVAssetResourceLoadingRequest& request)>;

    AVAssetResourceLoadingRequest(std::optional<URL> url, bool withDataRequest, FinishHandler onFinish = {});

    // The URL of the request; nothing when the resource has none.
    const std::optional<URL>& requestURL() const { return url_; }
    // nullptr when the request asks for no bytes.
    const std::shared_ptr<AVAssetResourceLoadingDataRequest>& dataRequest() const { return dataRequest_; }
    const std::shared_ptr<AVAssetResourceLoadingContentInformationRequest>& contentInformationRequest() const {
        return contentInformationRequest_;
    }

    // The server playback context of a content key request: a stand-in that
    // is a deterministic digest of the certificate and the content
    // identifier (contentKeyRequestData below). Empty inputs fail with an
    // error of AVFoundationErrorDomain, and nothing is returned.
    std::optional<std::string> streamingContentKeyRequestDataForApp(const std::string& appIdentifier,
                                                                     const std::string& contentIdentifier,
                                                                     const Value& options, ErrorPtr* outError);
    // The stand-in formula: "SPC1" followed by the SHA-256 of the
    // length-prefixed certificate and content identifier, so that a key
    // server in a test can check what it receives.
    static std::string contentKeyRequestData(const std::string& appIdentifier, const std::string& contentIdentifier);

    // Finish with the data answered (finishLoading) or with an error.
    // Finishing twice raises NSInternalInconsistencyException.
    void finishLoading();
    void finishLoadingWithError(ErrorPtr error);

    bool isFinished() const;
    bool isCancelled() const;
    // The error the request was finished with; nullptr otherwise.
    ErrorPtr error() const;

    std::string className() const override { return "AVAssetResourceLoadingRequest"; }

    // --- for the engine ---
    // Ends a request the delegate will not load (declined, or no delegate);
    // nothing when it has already finished.
    void finishUnloaded(ErrorPtr error);
    void cancel();

private:
    friend class MediaTestDriver;
    void finish(ErrorPtr error, bool raiseIfFinished);

    const std::optional<URL> url_;
    std::shared_ptr<AVAssetResourceLoadingDataRequest> dataRequest_;
    std::shared_ptr<AVAssetResourceLoadingContentInformationRequest> contentInformationRequest_;
    FinishHandler onFinish_;
    mutable std::mutex mutex_;
    bool finished_ = false;
    bool cancelled_ = false;
    ErrorPtr error_;
    ErrorPtr contentKeyRequestError_;  // a failure a test scripts
};

// A loading request that renews a key whose lease ends.
class AVAssetResourceRenewalRequest : public AVAssetResourceLoadingRequest {
public:
    using AVAssetResourceLoadingRequest::AVAssetResourceLoadingRequest;
    std::string className() const override { return "AVAssetResourceRenewalRequest"; }
};

using AVAssetResourceLoadingRequestPtr = std::shared_ptr<AVAssetResourceLoadingRequest>;

}  // namespace platform
