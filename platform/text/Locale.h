#pragma once

#include <string>

namespace platform {

// The device's locale identifier (default "en_US"); tests may pin another.
struct Locale {
    static std::string currentIdentifier();
    static void setCurrentIdentifier(std::string identifier);
};

}  // namespace platform
