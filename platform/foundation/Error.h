#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// userInfo key of an error's readable text.
inline constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
// userInfo key of the error that caused this one.
inline constexpr const char* kUnderlyingErrorKey = "NSUnderlyingError";

// An error value: domain, code and userInfo, as the platform's error object.
class Error : public Object {
public:
    Error(std::string domain, long long code, Value userInfo = {});
    Error(std::string domain, long long code, const std::string& description, Value userInfo);

    const std::string& domain() const { return domain_; }
    long long code() const { return code_; }
    // Never none: an empty dictionary when made without one.
    const Value& userInfo() const { return userInfo_; }
    // The userInfo's description, else the platform's generic sentence.
    std::string localizedDescription() const;

    std::string className() const override { return "NSError"; }
    std::string description() const override;
    bool isEqual(const Object& other) const override;

private:
    std::string domain_;
    long long code_;
    Value userInfo_;
};

using ErrorPtr = std::shared_ptr<Error>;

inline ErrorPtr makeError(std::string domain, long long code, const std::string& description,
                          Value userInfo = {}) {
    return std::make_shared<Error>(std::move(domain), code, description, std::move(userInfo));
}

}  // namespace platform
