#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What an image file's header says: its format and pixel size. Only the
// header is read (PNG, JPEG, GIF); the pixels are never decoded.
struct ImageHeader {
    std::string format;  // "png", "jpeg", "gif"
    int pixelWidth = 0;
    int pixelHeight = 0;
};

// Nothing for bytes that are no image of these formats or whose header is cut short.
std::optional<ImageHeader> readImageHeader(std::string_view bytes);

}  // namespace platform
