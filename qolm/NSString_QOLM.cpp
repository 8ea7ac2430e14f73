#include "NSString_QOLM.h"

#include <openssl/evp.h>

#include <cstdio>

#include "QOLMConstants.h"
#include "platform/foundation/Bundle.h"

namespace {

// Length of the white space or line break at `i`, 0 when there is none there.
// Covers the characters the platform's whitespace-and-newline set holds.
std::size_t whitespaceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    unsigned char c = byte(i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && (byte(i + 1) == 0x85 || byte(i + 1) == 0xA0)) return 2;  // NEL, NBSP
    if (c == 0xE1 && byte(i + 1) == 0x9A && byte(i + 2) == 0x80) return 3;    // OGHAM SPACE MARK
    if (c == 0xE2 && byte(i + 1) == 0x80) {
        unsigned char d = byte(i + 2);
        if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
    }
    if (c == 0xE2 && byte(i + 1) == 0x81 && byte(i + 2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) return 3;  // U+3000
    return 0;
}

}  // namespace

bool NSString_QOLM::QOLM_containsStringInStringArray(std::string_view self, const platform::Value& array) {
    if (!array.isArray()) return false;
    for (const auto& element : array.arrayRef()) {
        const std::string* text = element.asString();
        if (text && !text->empty() && self.find(*text) != std::string_view::npos) return true;
    }
    return false;
}

bool NSString_QOLM::QOLM_isEmpty(std::string_view self) {
    // Every character must be white space for nothing to be left after trimming.
    for (std::size_t i = 0; i < self.size();) {
        std::size_t n = whitespaceLength(self, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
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
