#pragma once

#include <memory>
#include <string>

#include "common/components/ZTRContentTitleView.h"

namespace platform {
class UIAlertController;
class UIViewController;
}  // namespace platform

// The app's shared alerts: the rate-this-app prompt with its launch-count
// rule, the pointer to the system's caption settings, and a plain alert.
class ZTRViewUtil {
public:
    // User defaults of the rate prompt.
    static constexpr const char* kAppLaunchCountsKey = "AppLaunchCounts";
    static constexpr const char* kRateThisAppDisplayedKey = "RateThisAppDisplayed";
    // The last launch that counts; the counter then stays at one more, which
    // also ends the prompt for good.
    static constexpr long long kRateThisAppLaunchLimit = 14;
    static constexpr long long kRateThisAppDone = kRateThisAppLaunchLimit + 1;
    // The launches whose becoming active asks for the prompt.
    static constexpr long long kRateThisAppFirstLaunch = 3;
    // How long after it is asked for the prompt appears.
    static constexpr double kRateThisAppDelay = 3;

    static constexpr const char* kRateThisAppMessage =
        "Do you like the ZTR News app? If you enjoy using the ZTR News app, would you mind taking a moment to rate "
        "it? It won't take more than a minute. Thanks for your support!";
    static constexpr const char* kCaptionSettingsMessage =
        "Please go to Settings > General > Accessibility > Media > Subtitles & Captioning to enable/disable closed "
        "captions.";

    // showRateThisApp: the prompt, presented 3 seconds later, animated, by
    // the key window's root controller of then, once the screens that came
    // over it first (the launch interstitial) are gone. "Yes" opens the app's store
    // page and ends the prompt for good; "No, Thanks" silences it until the
    // next launch.
    static void showRateThisApp();
    // The start-up's launch count: while the count is at most 14, the prompt
    // is marked not shown and the count goes up by one.
    static void countLaunchForRateThisApp();
    // Becoming active: the prompt when the count is 3 or 14 and it was not
    // answered with "No, Thanks" in this launch. True when it was scheduled.
    static bool showRateThisAppIfDue();

    // showAccessiblitySettings: the caption-settings pointer, presented on the controller.
    static std::shared_ptr<platform::UIAlertController> showAccessiblitySettings(
        const std::shared_ptr<platform::UIViewController>& controller);
    // showAlertWithTitle:message: an alert with one "OK", presented by the top screen.
    static std::shared_ptr<platform::UIAlertController> showAlertWithTitle(const std::string& title,
                                                                           const std::string& message);
    // createTitleViewForSize: the title block of the picture and video headers;
    // 2 is the regular (iPad) size, anything else the compact one.
    static std::shared_ptr<ZTRContentTitleView> createTitleViewForSize(int sizeClass);
};
