#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// What building an item raises. Only `missing` comes from a feed entry
// whose key is absent or not text; `invalid` marks a start date that does
// not read. Callers drop the entry.
struct SerializationError {
    enum class Kind { missing, invalid };
    Kind kind = Kind::missing;
    std::string key;
    platform::Value value;

    static SerializationError missing(std::string key) { return {Kind::missing, std::move(key), {}}; }
    static SerializationError invalid(std::string key, platform::Value value) {
        return {Kind::invalid, std::move(key), std::move(value)};
    }
};

// One rundown entry as the widget shows and keeps it.
struct Item {
    std::string headline;
    std::string headlineshort;
    std::string type;
    std::string startDate;
    std::string timeAgo;
    std::string url;
    std::string adUrl;
    std::string thumbnail_url_hd;
    std::string mpxId;
    std::string storyId;

    // From a feed entry or a cached dictionary; throws SerializationError.
    explicit Item(const platform::Value& json);

    // The nine-entry dictionary form, as the cache keeps it.
    static platform::Value dictionaries(const std::vector<Item>& items);
    // Items of the maps that build; the others are left out.
    static std::vector<Item> items(const platform::Value& maps);

    static const std::string& rightBackText();        // "We'll Be Right Back"
    static const std::string& continuingCoverageText();  // "Continuing Coverage"
};
