#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The device's locale identifier (default "en_US"); tests may pin another.
struct Locale {
    static std::string currentIdentifier();
    static void setCurrentIdentifier(std::string identifier);
    // A number that changes whenever the identifier may have: what depends
    // on the locale can check it without reading the identifier.
    static std::uint64_t identifierGeneration();

    // The user's preferred languages, most preferred first, as language tags
    // (default {"en-US"}); tests may pin another list, an empty one included.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);
    // The language code of a locale identifier or language tag ("fr-CA",
    // "fr_CA" -> "fr"); nothing when it names no language ("", "und").
    static std::optional<std::string> languageCodeForIdentifier(const std::string& identifier);
};

}  // namespace platform
