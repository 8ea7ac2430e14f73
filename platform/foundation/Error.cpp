#include "platform/foundation/Error.h"

namespace platform {

Error::Error(std::string domain, long long code, Value userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(userInfo.isDictionary() ? userInfo : Value::dictionary()) {}

Error::Error(std::string domain, long long code, const std::string& description, Value userInfo)
    : Error(std::move(domain), code, userInfo.isDictionary() ? userInfo.mutableCopy() : Value::dictionary()) {
    userInfo_.set(kLocalizedDescriptionKey, description);
}

std::string Error::localizedDescription() const {
    Value text = userInfo_[kLocalizedDescriptionKey];
    if (text.isString()) return text.string();
    return "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string Error::description() const {
    return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + localizedDescription() +
           "\"";
}

bool Error::isEqual(const Object& other) const {
    auto* e = dynamic_cast<const Error*>(&other);
    return e && e->domain_ == domain_ && e->code_ == code_ && e->userInfo_ == userInfo_;
}

}  // namespace platform
