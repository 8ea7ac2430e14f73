#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "services/ZTRHTTPService.h"

// Base of the single-asset services (article, media post, gallery, video,
// slug-to-PID, version). Never used by itself: sharedService() is nothing,
// and its configRequest writes no URL.
class ZTRBaseAssetService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRBaseAssetService> sharedService() { return nullptr; }
    // initWithBaseURL: logs "baseURL: %@" for every subclass.
    explicit ZTRBaseAssetService(std::optional<platform::URL> baseURL);

    void requestService(const Type& type, Success success, Failure failure) override;

    // The value at response.data (nothing when the path does not lead there).
    static platform::Value getAssetContentWithResponse(const platform::Value& response);
    // Adds the asset at response.data to the Spotlight index of visited content.
    void indexWithResponseObject(const platform::Value& response);
};
