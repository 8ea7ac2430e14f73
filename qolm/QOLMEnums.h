#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

// Public enumerations of the framework. Each can be made from a raw value,
// which succeeds only for the values listed here.

// Error codes of the framework: below 200 fatal, 200 and above non-fatal.
enum class QOLMErrorEvent : std::int64_t {
    none = 0,
    fatal = 100,
    videoNotAvailable = 101,
    videoGeoBlocked = 102,
    adLoading = 103,
    contentLoading = 104,
    invalidPartner = 105,
    smilData = 106,
    smilParser = 107,
    vastData = 108,
    stitchedDurations = 109,
    avPlayerFailed = 110,
    avPlayerFailedMidStream = 111,
    networkUnreachable = 112,
    imaPlayer = 113,
    nonFatal = 200,
    configFeed = 201,
    configModuleLoad = 202,
    networkRead = 203,
    noRangeSegments = 204,
    podConfigNoRequest = 205,
    podConfig = 206,
    closedCaptionContent = 207,
    adurlParsing = 208,
};

enum class QOLMAdPodType : std::int64_t { postRoll = -1, preRoll = 0, midRoll = 1 };

enum class QOLMQuartileEvent : std::uint64_t { zero = 0, first = 1, second = 2, third = 3, fourth = 4 };

enum class QOLMMDialogVideoManifest : std::int64_t { low = -1, normal = 0, hd = 1 };

enum class QOLMPlayerPeriodicType : std::int64_t { absolute = 0, percentile = 1, interval = 2 };

std::optional<QOLMErrorEvent> QOLMErrorEventFromRawValue(std::int64_t raw);
std::optional<QOLMAdPodType> QOLMAdPodTypeFromRawValue(std::int64_t raw);
std::optional<QOLMQuartileEvent> QOLMQuartileEventFromRawValue(std::uint64_t raw);
std::optional<QOLMMDialogVideoManifest> QOLMMDialogVideoManifestFromRawValue(std::int64_t raw);
std::optional<QOLMPlayerPeriodicType> QOLMPlayerPeriodicTypeFromRawValue(std::int64_t raw);

template <class E>
constexpr auto rawValue(E value) {
    return static_cast<std::underlying_type_t<E>>(value);
}

// True for the non-fatal codes (200 and above).
constexpr bool QOLMErrorEventIsNonFatal(std::int64_t code) { return code >= 200; }

// Description texts ("QOLMAdPodTypePreRoll", ...). Pod types and manifests
// take the raw value: 0 and 1 have their own texts, anything else reads as
// post-roll (low).
std::string QOLMAdPodTypeDescription(std::int64_t raw);
inline std::string QOLMAdPodTypeDescription(QOLMAdPodType type) { return QOLMAdPodTypeDescription(rawValue(type)); }
std::string QOLMQuartileEventDescription(QOLMQuartileEvent event);
std::string QOLMMDialogVideoManifestDescription(std::int64_t raw);
inline std::string QOLMMDialogVideoManifestDescription(QOLMMDialogVideoManifest manifest) {
    return QOLMMDialogVideoManifestDescription(rawValue(manifest));
}
