#include "platform/media/AVAssetResourceLoadingRequest.h"

#include <openssl/evp.h>

#include <cstdint>

#include "platform/foundation/Exception.h"
#include "platform/media/AVError.h"

namespace platform {
namespace {

void appendLengthPrefixed(std::string& out, const std::string& bytes) {
    auto n = static_cast<std::uint32_t>(bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((n >> shift) & 0xff));
    out += bytes;
}

}  // namespace

AVAssetResourceLoadingRequest::AVAssetResourceLoadingRequest(std::optional<URL> url, bool withDataRequest,
                                                             FinishHandler onFinish)
    : url_(std::move(url)),
      contentInformationRequest_(std::make_shared<AVAssetResourceLoadingContentInformationRequest>()),
      onFinish_(std::move(onFinish)) {
    // A key request asks for the whole key from the start.
    if (withDataRequest) dataRequest_ = std::make_shared<AVAssetResourceLoadingDataRequest>(0, 0, true);
}

std::string AVAssetResourceLoadingRequest::contentKeyRequestData(const std::string& appIdentifier,
                                                                 const std::string& contentIdentifier) {
    std::string input;
    appendLengthPrefixed(input, appIdentifier);
    appendLengthPrefixed(input, contentIdentifier);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
    return "SPC1" + std::string(reinterpret_cast<const char*>(digest), length);
}

std::optional<std::string> AVAssetResourceLoadingRequest::streamingContentKeyRequestDataForApp(
    const std::string& appIdentifier, const std::string& contentIdentifier, const Value&, ErrorPtr* outError) {
    ErrorPtr error;
    {
        std::lock_guard lock(mutex_);
        error = contentKeyRequestError_;
    }
    if (!error && appIdentifier.empty()) error = makeAVError(AVErrorUnknown, "The application certificate is empty.");
    if (!error && contentIdentifier.empty())
        error = makeAVError(AVErrorUnknown, "The content identifier is empty.");
    if (error) {
        if (outError) *outError = error;
        return std::nullopt;
    }
    return contentKeyRequestData(appIdentifier, contentIdentifier);
}

void AVAssetResourceLoadingRequest::finish(ErrorPtr error, bool raiseIfFinished) {
    FinishHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (finished_) {
            // A request the engine cancelled ignores the delegate's late answer.
            if (raiseIfFinished && !cancelled_)
                throw Exception("NSInternalInconsistencyException",
                                "The loading request has already been finished.");
            return;
        }
        finished_ = true;
        error_ = std::move(error);
        handler = std::move(onFinish_);
        onFinish_ = nullptr;
    }
    if (handler) handler(*this);
}

void AVAssetResourceLoadingRequest::finishLoading() { finish(nullptr, true); }

void AVAssetResourceLoadingRequest::finishLoadingWithError(ErrorPtr error) {
    if (!error) error = makeAVError(AVErrorUnknown, "The loading request was finished with no error given.");
    finish(std::move(error), true);
}

void AVAssetResourceLoadingRequest::finishUnloaded(ErrorPtr error) { finish(std::move(error), false); }

void AVAssetResourceLoadingRequest::cancel() {
    {
        std::lock_guard lock(mutex_);
        if (finished_) return;
        cancelled_ = true;
    }
    finish(makeAVError(AVErrorUnknown, "The loading request was cancelled."), false);
}

bool AVAssetResourceLoadingRequest::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

bool AVAssetResourceLoadingRequest::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

ErrorPtr AVAssetResourceLoadingRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace platform
