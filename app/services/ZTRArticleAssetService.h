#pragma once

#include <memory>

#include "services/ZTRBaseAssetService.h"

// One article by slug, with the long form of the content ("&qol=true").
class ZTRArticleAssetService : public ZTRBaseAssetService {
public:
    static std::shared_ptr<ZTRArticleAssetService> sharedService();
    // initWithBaseURL:
    explicit ZTRArticleAssetService(std::optional<platform::URL> baseURL);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
