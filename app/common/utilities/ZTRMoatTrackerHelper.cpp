#include "common/utilities/ZTRMoatTrackerHelper.h"

#include "platform/foundation/Exception.h"
#include "platform/kits/AdViewabilityKit.h"

std::shared_ptr<platform::AdViewabilityTracker> ZTRMoatTrackerHelper::trackerWithAdView(
    const std::shared_ptr<platform::UIView>& adView) {
    return platform::AdViewabilityKit::shared()->webTrackerWithAdView(adView);
}

void ZTRMoatTrackerHelper::startInterstitialTracker() { platform::AdViewabilityKit::shared()->startInterstitialTracker(); }

void ZTRMoatTrackerHelper::stopInterstitialTracker() { platform::AdViewabilityKit::shared()->stopInterstitialTracker(); }

platform::Value ZTRMoatTrackerHelper::adId(const platform::Value& level1, const platform::Value& level2,
                                           const platform::Value& level3, const platform::Value& level4,
                                           const platform::Value& slicer1, const platform::Value& slicer2) {
    const std::pair<const char*, const platform::Value*> entries[] = {
        {"moatClientLevel1", &level1}, {"moatClientLevel2", &level2}, {"moatClientLevel3", &level3},
        {"moatClientLevel4", &level4}, {"moatClientSlicer1", &slicer1}, {"moatClientSlicer2", &slicer2},
    };
    platform::Value dictionary = platform::Value::dictionary();
    for (const auto& [key, value] : entries) {
        if (value->isNone())
            throw platform::Exception::invalidArgument(std::string("attempt to insert nil object for key ") + key);
        dictionary.set(key, *value);
    }
    return dictionary;
}
