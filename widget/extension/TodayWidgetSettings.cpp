/*
 * Looks up the widget's deployment values by key in a dictionary of the main bundle, so the bundle
 * path has to be set before the first read. A missing dictionary, a missing key and a value that
 * is not a string end alike, as an empty string, which for the scheme means https.
 */
#include "TodayWidgetSettings.h"

#include "platform/foundation/Bundle.h"

namespace {

std::string todaySetting(const char* key) {
    platform::Value settings = platform::Bundle::main().objectForInfoDictionaryKey("ZTRTodaySettings");
    const platform::Value& value = settings.isDictionary() ? settings[key] : platform::Value();
    return value.isString() ? value.stringValue() : std::string();
}

}  // namespace

std::string TodayWidgetSettings::rundownFeedScheme() {
    // Plain HTTP only where the settings ask for it.
    return todaySetting("rundownFeedScheme") == "http" ? "http" : "https";
}

std::string TodayWidgetSettings::rundownFeedHost() { return todaySetting("rundownFeedHost"); }

std::string TodayWidgetSettings::livesImagePath() { return todaySetting("livesImagePath"); }
