#pragma once

#include <memory>

#include "services/ZTRBaseAssetService.h"

// A video slug's media id: the video asset feed with "&qol=true".
class ZTRSlugToPIdService : public ZTRBaseAssetService {
public:
    static std::shared_ptr<ZTRSlugToPIdService> sharedService();
    // initWithBaseURL:
    explicit ZTRSlugToPIdService(std::optional<platform::URL> baseURL);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
