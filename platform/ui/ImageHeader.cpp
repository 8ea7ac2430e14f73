#include "platform/ui/ImageHeader.h"

#include <cstdint>

namespace platform {
namespace {

std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

unsigned bigEndian16(std::string_view b, std::size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1]));
}

unsigned littleEndian16(std::string_view b, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
           (static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8);
}

std::optional<ImageHeader> readPNG(std::string_view b) {
    // Signature, then the IHDR chunk: length, type, width, height.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    std::uint32_t w = bigEndian32(b, 16);
    std::uint32_t h = bigEndian32(b, 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return std::nullopt;
    return ImageHeader{"png", static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageHeader> readGIF(std::string_view b) {
    if (b.size() < 10) return std::nullopt;
    unsigned w = littleEndian16(b, 6);
    unsigned h = littleEndian16(b, 8);
    if (w == 0 || h == 0) return std::nullopt;
    return ImageHeader{"gif", static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageHeader> readJPEG(std::string_view b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        unsigned marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before a frame header
        unsigned length = bigEndian16(b, at + 2);
        if (length < 2) return std::nullopt;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size() || length < 7) return std::nullopt;
            unsigned h = bigEndian16(b, at + 5);
            unsigned w = bigEndian16(b, at + 7);
            if (w == 0 || h == 0) return std::nullopt;
            return ImageHeader{"jpeg", static_cast<int>(w), static_cast<int>(h)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view bytes) {
    static const std::string_view png("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() >= 8 && bytes.substr(0, 8) == png) return readPNG(bytes);
    if (bytes.size() >= 6 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")) return readGIF(bytes);
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF)
        return readJPEG(bytes);
    return std::nullopt;
}

}  // namespace platform
