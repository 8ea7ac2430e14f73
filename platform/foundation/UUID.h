#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A universally unique identifier (the platform's NSUUID): 16 bytes, written
// as upper-case hex in the 8-4-4-4-12 form.
class UUID {
public:
    // A new random (version 4) identifier.
    static UUID random();
    // The identifier a text names, in either letter case; nothing for any
    // other text.
    static std::optional<UUID> fromString(std::string_view text);

    std::string uuidString() const;
    bool operator==(const UUID& other) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform
