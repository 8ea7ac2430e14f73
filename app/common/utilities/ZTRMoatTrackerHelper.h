#pragma once

#include <memory>

#include "platform/foundation/Value.h"

namespace platform {
class AdViewabilityTracker;
class UIView;
}  // namespace platform

// Starts the ad-viewability kit's trackers for banners and interstitials and
// builds the kit's level and slicer dictionary.
class ZTRMoatTrackerHelper {
public:
    // The kit's web tracker for a banner (the banner view is the web component); not started.
    static std::shared_ptr<platform::AdViewabilityTracker> trackerWithAdView(
        const std::shared_ptr<platform::UIView>& adView);
    static void startInterstitialTracker();
    static void stopInterstitialTracker();
    // adId::::::, the four levels and two slicers in order. Every value is
    // required: a missing one raises NSInvalidArgumentException.
    static platform::Value adId(const platform::Value& level1, const platform::Value& level2,
                                const platform::Value& level3, const platform::Value& level4,
                                const platform::Value& slicer1, const platform::Value& slicer2);
};
