#include "trackers/ZTRAkamaiTracker.h"

#include "platform/kits/MediaAnalyticsKit.h"

using platform::Value;

void ZTRAkamaiTracker::setupAkamaiMediaAnalytics(const platform::ObjectPtr& player, const Value& viewerId,
                                                 const Value& customData) {
    auto kit = platform::MediaAnalyticsKit::shared();
    if (!viewerId.isNone() && !viewerId.isNull()) kit->setViewerId(viewerId.description());
    if (customData.isDictionary()) {
        for (const auto& [key, value] : customData.dictRef()) kit->setData(key, value);
    }
    kit->handleSessionInit(player);
}

void ZTRAkamaiTracker::playbackCompleted() { platform::MediaAnalyticsKit::shared()->handlePlaybackCompleted(); }

Value ZTRAkamaiTracker::customDataWithCategory(const Value& category, const Value& contentLength,
                                               const Value& contentType, const Value& device, const Value& playerID) {
    auto orEmpty = [](const Value& value) { return value.isNone() ? Value("") : value; };
    return Value::dictionary({{"category", orEmpty(category)},
                              {"contentLength", orEmpty(contentLength)},
                              {"contentType", orEmpty(contentType)},
                              {"device", orEmpty(device)},
                              {"playerId", orEmpty(playerID)}});
}
