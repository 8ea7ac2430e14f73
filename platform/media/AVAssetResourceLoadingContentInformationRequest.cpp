#include "platform/media/AVAssetResourceLoadingContentInformationRequest.h"

namespace platform {

std::string AVAssetResourceLoadingContentInformationRequest::contentType() const {
    std::lock_guard lock(mutex_);
    return contentType_;
}

void AVAssetResourceLoadingContentInformationRequest::setContentType(std::string type) {
    std::lock_guard lock(mutex_);
    contentType_ = std::move(type);
}

std::int64_t AVAssetResourceLoadingContentInformationRequest::contentLength() const {
    std::lock_guard lock(mutex_);
    return contentLength_;
}

void AVAssetResourceLoadingContentInformationRequest::setContentLength(std::int64_t length) {
    std::lock_guard lock(mutex_);
    contentLength_ = length;
}

bool AVAssetResourceLoadingContentInformationRequest::isByteRangeAccessSupported() const {
    std::lock_guard lock(mutex_);
    return byteRangeAccessSupported_;
}

void AVAssetResourceLoadingContentInformationRequest::setByteRangeAccessSupported(bool supported) {
    std::lock_guard lock(mutex_);
    byteRangeAccessSupported_ = supported;
}

}  // namespace platform
