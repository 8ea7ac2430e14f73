#include "common/utilities/ZTRAdsUtility.h"

#include <string_view>
#include <utility>

#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr std::pair<std::string_view, std::string_view> kLeaves[] = {
    {"latest", "latest"},
    {"us", "us"},
    {"world", "world"},
    {"politics", "politics"},
    {"entertainment", "entertainment"},
    {"health", "health"},
    {"tallybook", "tallybook"},
    {"Tallybook-Markets", "tallybook/markets"},
    {"Tallybook-Money", "tallybook/money"},
    {"Tallybook-Work", "tallybook/work"},
    {"Tallybook-Small-Business", "tallybook/small-business"},
    {"Tallybook-Retirement", "tallybook/retirement"},
    {"Tallybook-Tech", "tallybook/tech"},
    {"Tallybook-Trending", "tallybook/trending"},
    {"tech", "scitech"},
    {"crime", "crime"},
    {"Indepth", "in-depth/deep-story/article"},
    {"LaunchScreen", "loading-screen-logo"},
};

std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

std::string ZTRAdsUtility::AdUnitByTopic(const std::string& topic) {
    std::string path = kUnknownTopic;
    for (const auto& [key, leaf] : kLeaves) {
        if (key == topic) {
            path = platform::format("/%@/%@/%@", kNetworkCode, kSiteSegment, std::string(leaf));
            break;
        }
    }
    if (useDebug()) path = replaceAll(std::move(path), kNetworkCode, kDebugNetworkCode);
    return path;
}

bool ZTRAdsUtility::useDebug() { return platform::UserDefaults::standard()->boolForKey(kAdDebugConfigurationKey); }
