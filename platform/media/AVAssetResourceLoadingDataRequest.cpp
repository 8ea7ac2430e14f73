#include "platform/media/AVAssetResourceLoadingDataRequest.h"

namespace platform {

std::int64_t AVAssetResourceLoadingDataRequest::currentOffset() const {
    std::lock_guard lock(mutex_);
    return requestedOffset_ + static_cast<std::int64_t>(data_.size());
}

void AVAssetResourceLoadingDataRequest::respondWithData(const std::string& data) {
    std::lock_guard lock(mutex_);
    data_ += data;
}

std::string AVAssetResourceLoadingDataRequest::respondedData() const {
    std::lock_guard lock(mutex_);
    return data_;
}

}  // namespace platform
