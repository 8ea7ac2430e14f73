#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// The link templates of the settings file's "Links" table. Callers pass a
// code; ZTRSettings looks up the code's key and fills the placeholders.
class ZTRLink {
public:
    enum Code : int {
        akamaiConfig = 0,
        defaultShare = 1,
        defaultLiveShare = 2,
        defaultVideoShare = 3,
        legalTermsOfUse = 4,
        legalPrivacy = 5,
        itunesArticsOrvanta = 6,
        itunesAppZTRNews = 7,
        itunesAppZTRNewsWatchFreeLiveBreaking = 8,
        newsLetters = 9,
        nwebZtrSports = 10,
        qolmHeartbeatAnalyticsZTRTrackingServer = 11,
        qolmHeartbeatAnalyticsDefaultTrackingServer = 12,
        levtDefaultHostUrl = 13,
        levtDefaultBeaconUrl = 14,
        mobile360HeroesVideo = 15,
        minimumVersionJson = 16,
        radioPlayListAAC = 17,
        liveStream = 18,
        liveStreamMDialog = 19,
        liveStreamDefault = 20,
    };
    static constexpr int kCount = 21;

    constexpr ZTRLink(Code code) : code_(code) {}
    // Nothing for an integer outside 0 to 20.
    static std::optional<ZTRLink> fromRawValue(long long rawValue);

    constexpr int rawValue() const { return code_; }
    constexpr Code code() const { return code_; }
    // The key in "Links".
    const char* settingsKey() const;

    constexpr bool operator==(const ZTRLink& other) const { return code_ == other.code_; }

private:
    Code code_;
};

template <>
struct std::hash<ZTRLink> {
    std::size_t operator()(const ZTRLink& link) const noexcept { return std::hash<int>()(link.rawValue()); }
};
