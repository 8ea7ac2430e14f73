/*
 * Makes random identifiers, reads them from text and writes them as text, all over the same 16
 * bytes. What uuidString() writes, fromString() reads back to an equal identifier, and a text that
 * is read and written again changes at most in letter case.
 */
#include "platform/foundation/UUID.h"

#include <random>

namespace platform {

UUID UUID::random() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    UUID made;
    std::uniform_int_distribution<int> byte(0, 255);
    for (auto& b : made.bytes_) b = static_cast<std::uint8_t>(byte(engine));
    // Fixed bits replace some of the random ones: a drawn 0xAB in byte 6 becomes 0x4B, and 0xFF in
    // byte 8 becomes 0xBF.
    made.bytes_[6] = static_cast<std::uint8_t>((made.bytes_[6] & 0x0F) | 0x40);
    made.bytes_[8] = static_cast<std::uint8_t>((made.bytes_[8] & 0x3F) | 0x80);
    return made;
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    UUID parsed;
    std::size_t byte = 0;
    int half = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
            continue;
        }
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::nullopt;
        if (half < 0) {
            half = v;
        } else {
            // The first digit is the high half: "4B" gives 4 * 16 + 11 = 75. The length check and
            // the four hyphens leave 32 digits, so exactly 16 bytes are filled.
            parsed.bytes_[byte++] = static_cast<std::uint8_t>(half * 16 + v);
            half = -1;
        }
    }
    return parsed;
}

std::string UUID::uuidString() const {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kDigits[bytes_[i] >> 4];
        out += kDigits[bytes_[i] & 0x0F];
    }
    return out;
}

}  // namespace platform
