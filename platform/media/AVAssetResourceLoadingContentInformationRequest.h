#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// What the delegate may tell of the resource it loads (type, length, ranges).
class AVAssetResourceLoadingContentInformationRequest : public Object {
public:
    std::string contentType() const;
    void setContentType(std::string type);
    std::int64_t contentLength() const;
    void setContentLength(std::int64_t length);
    bool isByteRangeAccessSupported() const;
    void setByteRangeAccessSupported(bool supported);

    std::string className() const override { return "AVAssetResourceLoadingContentInformationRequest"; }

private:
    mutable std::mutex mutex_;
    std::string contentType_;
    std::int64_t contentLength_ = 0;
    bool byteRangeAccessSupported_ = false;
};

}  // namespace platform
