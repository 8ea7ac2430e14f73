#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// The bytes a loading request asks for, and the bytes the delegate gave.
class AVAssetResourceLoadingDataRequest : public Object {
public:
    AVAssetResourceLoadingDataRequest(std::int64_t requestedOffset, std::int64_t requestedLength,
                                      bool requestsAllDataToEndOfResource)
        : requestedOffset_(requestedOffset),
          requestedLength_(requestedLength),
          requestsAllDataToEndOfResource_(requestsAllDataToEndOfResource) {}

    std::int64_t requestedOffset() const { return requestedOffset_; }
    std::int64_t requestedLength() const { return requestedLength_; }
    bool requestsAllDataToEndOfResource() const { return requestsAllDataToEndOfResource_; }
    std::int64_t currentOffset() const;
    // Adds bytes to the answer; may be called several times, from any thread.
    void respondWithData(const std::string& data);
    // Everything answered so far.
    std::string respondedData() const;

    std::string className() const override { return "AVAssetResourceLoadingDataRequest"; }

private:
    const std::int64_t requestedOffset_;
    const std::int64_t requestedLength_;
    const bool requestsAllDataToEndOfResource_;
    mutable std::mutex mutex_;
    std::string data_;
};

}  // namespace platform
