#include "settings/ZTRLink.h"

namespace {

constexpr const char* kLinkKeys[ZTRLink::kCount] = {
    "AkamaiConfigUrl",
    "DefaultShareLink",
    "DefaultLiveShareLink",
    "DefaultVideoShareLink",
    "LegalTermsOfUse",
    "LegalPrivacy",
    "ItunesArtistOrvanta",
    "ItunesAppZTRNews",
    "ItunesAppZTRNewsWatchFreeLiveBreaking",
    "NewsLettersLink",
    "MWebZTRSports",
    "QOLMHeartbeatAnalyticsZTRTrackingServer",
    "QOLMHeartbeatAnalyticsDefaultTrackingServer",
    "LevtDefaultHostUrl",
    "LevtDefaultBeaconUrl",
    "Mobile360HeroesVideo",
    "MinimumVersionJson",
    "RadioPlayListAAC",
    "LiveStream",
    "LiveStreamMDialog",
    "LiveStreamDefault",
};

}  // namespace

std::optional<ZTRLink> ZTRLink::fromRawValue(long long rawValue) {
    if (rawValue < 0 || rawValue >= kCount) return std::nullopt;
    return ZTRLink(static_cast<Code>(rawValue));
}

const char* ZTRLink::settingsKey() const { return kLinkKeys[code_]; }
