#include "QOLMVASTCreative.h"

namespace {

// In the order of QOLMVASTCreative::TrackingEvent.
constexpr std::string_view kVASTCreativeTrackingEventNames[QOLMVASTCreative::kTrackingEventCount] = {
    "start",    "firstQuartile", "midpoint",     "thirdQuartile",  "complete",
    "mute",     "unmute",        "rewind",       "pause",          "resume",
    "fullscreen", "creativeView", "exitFullscreen", "acceptInvitationLinear", "closeLinear",
};

}  // namespace

std::optional<QOLMVASTCreative::TrackingEvent> QOLMVASTCreative::trackingEventNamed(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kTrackingEventCount; ++i) {
        std::string_view known = kVASTCreativeTrackingEventNames[i];
        // Several names share a length: the first letter tells most of them apart.
        if (known.size() == name.size() && known[0] == name[0] && known == name) return static_cast<TrackingEvent>(i);
    }
    return std::nullopt;
}

std::string_view QOLMVASTCreative::trackingEventName(TrackingEvent event) {
    return kVASTCreativeTrackingEventNames[static_cast<std::size_t>(event)];
}
