#pragma once

#include <memory>

#include "services/ZTRBaseAssetService.h"

// The version feed, at the settings file's "MinimumVersionJson" link as written there.
class ZTRVersionService : public ZTRBaseAssetService {
public:
    static std::shared_ptr<ZTRVersionService> sharedService();
    // initWithBaseURL:
    explicit ZTRVersionService(std::optional<platform::URL> baseURL);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
