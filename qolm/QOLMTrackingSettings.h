#pragma once

#include <functional>
#include <optional>
#include <string>

// The deployment values the framework's trackers fall back on (endpoint
// prefixes, the heartbeat server and publisher, the live channel's ids).
// They live in the app's settings, which the framework cannot read: the app
// installs a resolver at start. Without one (or for a name it does not know)
// the value is none and each tracker takes its documented fallback.
struct QOLMTrackingSettings {
    // Names asked for.
    static constexpr const char* kDWHostURL = "LevtDefaultHostUrl";
    static constexpr const char* kDWBeaconURL = "LevtDefaultBeaconUrl";
    static constexpr const char* kHeartbeatTrackingServer = "QOLMHeartbeatAnalyticsDefaultTrackingServer";
    static constexpr const char* kHeartbeatPublisher = "HeartbeatDefaultPublisher";
    static constexpr const char* kLiveDVRAssetId = "LiveDVRAssetId";
    static constexpr const char* kDefaultLiveMediaRefId = "DefaultLiveMediaRefId";

    using Resolver = std::function<std::optional<std::string>(const std::string& name)>;
    // An empty resolver removes it. Set once at start, before any tracker runs.
    static void setResolver(Resolver resolver);
    static std::optional<std::string> value(const std::string& name);
};
