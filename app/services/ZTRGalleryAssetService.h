#pragma once

#include <memory>

#include "services/ZTRBaseAssetService.h"

// One photo gallery by slug.
class ZTRGalleryAssetService : public ZTRBaseAssetService {
public:
    static std::shared_ptr<ZTRGalleryAssetService> sharedService();
    // initWithBaseURL:
    explicit ZTRGalleryAssetService(std::optional<platform::URL> baseURL);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
