#pragma once

#include <string>

// Ad unit paths: "/" network code "/" site segment "/" section leaf. The
// test network replaces the production one while ad debugging is on.
class ZTRAdsUtility {
public:
    static constexpr const char* kAdDebugConfigurationKey = "Ad Debug Configuration";
    static constexpr const char* kNetworkCode = "7319";
    static constexpr const char* kDebugNetworkCode = "5521";
    static constexpr const char* kSiteSegment = "appaw-ztrnews";
    // What an unknown section key gives; the caller passes it on as it is.
    static constexpr const char* kUnknownTopic = "Error";

    // AdUnitByTopic: the path of a section key (compared exactly).
    static std::string AdUnitByTopic(const std::string& topic);
    // The user default "Ad Debug Configuration", read at every call; NO when absent.
    static bool useDebug();
};
