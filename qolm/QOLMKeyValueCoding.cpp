#include "QOLMKeyValueCoding.h"

#include "platform/foundation/Exception.h"

namespace qolm_kvc {

void raiseUnknownKey(const std::string& className, std::string_view key) {
    throw platform::Exception("NSUnknownKeyException", "[<" + className +
                                                           "> valueForUndefinedKey:]: this class is not key value "
                                                           "coding-compliant for the key " +
                                                           std::string(key) + ".");
}

void raiseNilValue(const std::string& className, std::string_view key) {
    throw platform::Exception::invalidArgument("[<" + className +
                                               "> setNilValueForKey]: could not set nil as the value for the key " +
                                               std::string(key) + ".");
}

}  // namespace qolm_kvc
