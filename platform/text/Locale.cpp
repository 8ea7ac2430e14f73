#include "platform/text/Locale.h"

#include <unicode/uloc.h>

#include <atomic>
#include <mutex>

#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

struct LocaleState {
    std::mutex mutex;
    std::atomic<std::uint64_t> generation{1};
    std::string identifier = "en_US";
    std::vector<std::string> preferredLanguages{"en-US"};
};

LocaleState& localeState() {
    static LocaleState* s = [] {
        auto* created = new LocaleState;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->identifier = "en_US";
            created->preferredLanguages = {"en-US"};
            created->generation.fetch_add(1, std::memory_order_release);
        });
        return created;
    }();
    return *s;
}

}  // namespace

std::string Locale::currentIdentifier() {
    std::lock_guard lock(localeState().mutex);
    return localeState().identifier;
}

void Locale::setCurrentIdentifier(std::string identifier) {
    std::lock_guard lock(localeState().mutex);
    localeState().identifier = identifier.empty() ? "en_US" : std::move(identifier);
    localeState().generation.fetch_add(1, std::memory_order_release);
}

std::uint64_t Locale::identifierGeneration() { return localeState().generation.load(std::memory_order_acquire); }

std::vector<std::string> Locale::preferredLanguages() {
    std::lock_guard lock(localeState().mutex);
    return localeState().preferredLanguages;
}

void Locale::setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(localeState().mutex);
    localeState().preferredLanguages = std::move(languages);
}

std::optional<std::string> Locale::languageCodeForIdentifier(const std::string& identifier) {
    if (identifier.empty() || identifier.find('\0') != std::string::npos) return std::nullopt;
    // Language tags ("fr-CA") first become ICU identifiers; plain ICU
    // identifiers ("fr_CA") pass through unchanged.
    char canonical[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(identifier.c_str(), canonical, sizeof canonical, &parsed, &status);
    const char* id = canonical;
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING ||
        parsed != static_cast<int32_t>(identifier.size()))
        id = identifier.c_str();
    char language[ULOC_LANG_CAPACITY] = {};
    status = U_ZERO_ERROR;
    int32_t length = uloc_getLanguage(id, language, sizeof language, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return std::nullopt;
    std::string code(language, static_cast<std::size_t>(length));
    if (code == "und") return std::nullopt;
    return code;
}

}  // namespace platform
