#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "services/ZTRHTTPService.h"

// The feature (latest) door: base + type + the query with limit 19. A
// "latest" response is also indexed for Spotlight once the caller's success
// block has run without rejecting it, at most once in any 60 seconds of the process.
class ZTRFeatureService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static constexpr double kLatestIndexingInterval = 60;

    static std::shared_ptr<ZTRFeatureService> sharedService();
    // initWithBaseURL:
    explicit ZTRFeatureService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;

    // The values at response.data.main, response.data.editorial and response.shows.
    static platform::Value getMainContentWithRawContent(const platform::Value& response);
    static platform::Value getEditorialContentWithRawContent(const platform::Value& response);
    static platform::Value getShowsContentWithRawContent(const platform::Value& response);
    // Indexes the door's entries under the type "latest" unless indexing is
    // off or the last indexing of the process is less than 60 s old.
    void indexLatestWithResponseObject(const platform::Value& response);
};
