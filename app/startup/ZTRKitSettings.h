#pragma once

#include <string>

// The keys and ids the outside kits are started with. They are values of the
// app build, kept in the bundle's KitSettings.plist so that no source file
// holds them; nothing logs them.
class ZTRKitSettings {
public:
    static constexpr const char* kFileName = "KitSettings";

    static constexpr const char* kMarketingAnalyticsConfigKey = "MarketingAnalyticsConfig";
    static constexpr const char* kAudiencePublisherIdKey = "AudiencePublisherId";
    static constexpr const char* kAudiencePublisherSecretKey = "AudiencePublisherSecret";
    static constexpr const char* kSessionAnalyticsApiKeyKey = "SessionAnalyticsApiKey";
    static constexpr const char* kPushApplicationIdKey = "PushApplicationId";
    static constexpr const char* kPushServerURLKey = "PushServerURL";
    static constexpr const char* kAttributionAppIdKey = "AttributionAppId";
    static constexpr const char* kSocialConsumerKeyKey = "SocialConsumerKey";
    static constexpr const char* kSocialConsumerSecretKey = "SocialConsumerSecret";
    static constexpr const char* kAppStoreIdKey = "AppStoreId";
    static constexpr const char* kExperimentApiTokenKey = "ExperimentApiToken";

    // The value under the key of the bundle's file; empty, with a warning
    // naming the key (never a value), when the file or the key is missing.
    static std::string value(const char* key);
    // The bundle path of a resource named by a value (the marketing kit's file).
    static std::string resourcePath(const char* key);
};
