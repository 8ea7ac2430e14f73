#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "services/ZTRHTTPService.h"

// The account login: a POST of form parameters to type + "/" below the user
// service's base URL. Credentials travel over https only: any other URL
// fails through the failure block and nothing is sent.
class ZTRUserService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    // The error of a refused plain-text URL (the platform's code for it).
    static constexpr long long kSecureConnectionRequiredError = -1022;

    static std::shared_ptr<ZTRUserService> sharedService();
    // initWithBaseURL:
    explicit ZTRUserService(std::optional<platform::URL> baseURL);
    // The same as the next with empty parameters.
    void requestService(const Type& type, Success success, Failure failure) override;
    void requestService(const Type& type, const platform::Value& parameters, Success success, Failure failure);
};
