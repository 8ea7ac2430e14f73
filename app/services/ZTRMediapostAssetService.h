#pragma once

#include <memory>

#include "services/ZTRBaseAssetService.h"

// One media post by slug, with the long form of the content ("&qol=true").
class ZTRMediapostAssetService : public ZTRBaseAssetService {
public:
    static std::shared_ptr<ZTRMediapostAssetService> sharedService();
    // initWithBaseURL:
    explicit ZTRMediapostAssetService(std::optional<platform::URL> baseURL);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
