#include "QOLMEnums.h"

std::optional<QOLMErrorEvent> QOLMErrorEventFromRawValue(std::int64_t raw) {
    if (raw == 0 || (raw >= 100 && raw <= 113) || (raw >= 200 && raw <= 208)) return static_cast<QOLMErrorEvent>(raw);
    return std::nullopt;
}

std::optional<QOLMAdPodType> QOLMAdPodTypeFromRawValue(std::int64_t raw) {
    if (raw >= -1 && raw <= 1) return static_cast<QOLMAdPodType>(raw);
    return std::nullopt;
}

std::optional<QOLMQuartileEvent> QOLMQuartileEventFromRawValue(std::uint64_t raw) {
    if (raw <= 4) return static_cast<QOLMQuartileEvent>(raw);
    return std::nullopt;
}

std::optional<QOLMMDialogVideoManifest> QOLMMDialogVideoManifestFromRawValue(std::int64_t raw) {
    if (raw >= -1 && raw <= 1) return static_cast<QOLMMDialogVideoManifest>(raw);
    return std::nullopt;
}

std::optional<QOLMPlayerPeriodicType> QOLMPlayerPeriodicTypeFromRawValue(std::int64_t raw) {
    if (raw >= 0 && raw <= 2) return static_cast<QOLMPlayerPeriodicType>(raw);
    return std::nullopt;
}

std::string QOLMAdPodTypeDescription(std::int64_t raw) {
    if (raw == 0) return "QOLMAdPodTypePreRoll";
    if (raw == 1) return "QOLMAdPodTypeMidRoll";
    return "QOLMAdPodTypePostRoll";
}

std::string QOLMQuartileEventDescription(QOLMQuartileEvent event) {
    switch (event) {
        case QOLMQuartileEvent::zero:
            return "QOLMQuartileEventZero";
        case QOLMQuartileEvent::first:
            return "QOLMQuartileEventFirst";
        case QOLMQuartileEvent::second:
            return "QOLMQuartileEventSecond";
        case QOLMQuartileEvent::third:
            return "QOLMQuartileEventThird";
        case QOLMQuartileEvent::fourth:
            return "QOLMQuartileEventFourth";
    }
    return "";
}

std::string QOLMMDialogVideoManifestDescription(std::int64_t raw) {
    if (raw == 0) return "QOLMMDialogVideoManifestNormal";
    if (raw == 1) return "QOLMMDialogVideoManifestHD";
    return "QOLMMDialogVideoManifestLow";
}
