#pragma once

#include <string>

// The widget's deployment values, read from its bundle's Info.plist
// ("ZTRTodaySettings"): the rundown feed's scheme and host and the live
// row's fixed thumbnail.
struct TodayWidgetSettings {
    static std::string rundownFeedScheme();  // "https" unless the settings say "http"
    static std::string rundownFeedHost();    // "" when missing
    static std::string livesImagePath();     // "" when missing
};
