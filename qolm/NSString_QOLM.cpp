#include "NSString_QOLM.h"

#include <openssl/evp.h>

#include <cstdio>

#include "QOLMConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringUtils.h"

bool NSString_QOLM::QOLM_containsStringInStringArray(std::string_view self, const platform::Value& array) {
    if (!array.isArray()) return false;
    for (const auto& element : array.arrayRef()) {
        const std::string* text = element.asString();
        if (text && !text->empty() && self.find(*text) != std::string_view::npos) return true;
    }
    return false;
}

bool NSString_QOLM::QOLM_isEmpty(std::string_view self) {
    return platform::strings::trimWhitespaceAndNewlines(self).empty();
}

std::optional<std::string> NSString_QOLM::QOLM_md5HashFromString(const std::optional<std::string>& string) {
    if (!string) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(string->data(), string->size(), digest, &length, EVP_md5(), nullptr) != 1) return std::nullopt;
    std::string out;
    out.reserve(length * 2);
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        out += pair;
    }
    return out;
}

std::string NSString_QOLM::mediaApplicationIdentifier() {
    platform::Value name = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleName");
    platform::Value version = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    std::string base;
    if (!name.isNone() && !version.isNone()) base = name.description() + "_" + version.description();
    if (QOLM_isEmpty(base)) return std::string("QOLM_") + kQOLMVersion;
    return base + "-QOLM_" + kQOLMVersion;
}

std::int64_t NSString_QOLM::QOLM_integerRepresentation(std::string_view self) {
    int reading = platform::text_reading::intValue(self);
    if (reading != 0) return reading;
    return self == "0" ? 0 : -1;
}
