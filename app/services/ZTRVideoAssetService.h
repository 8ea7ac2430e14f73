#pragma once

#include <memory>

#include "services/ZTRBaseAssetService.h"

// One video by slug.
class ZTRVideoAssetService : public ZTRBaseAssetService {
public:
    static std::shared_ptr<ZTRVideoAssetService> sharedService();
    // initWithBaseURL:
    explicit ZTRVideoAssetService(std::optional<platform::URL> baseURL);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
