/*
 * Builds widget entries from dictionaries of strings and turns them back into dictionaries for
 * storage. Feed entries and cached maps go through the same constructor, which throws at the first
 * value that is absent or not text, so a finished item has its text fields read. The age text is
 * worked out afresh at each build and is not written out.
 */
#include "Item.h"

#include "AppUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/text/DateFormatter.h"

using platform::Value;

namespace {

// Anything but a dictionary is read as an empty Value, so it ends in the same `missing` error as
// an absent key.
std::string itemText(const Value& json, const char* key) {
    const Value& value = json.isDictionary() ? json[key] : Value();
    if (!value.isString()) throw SerializationError::missing(key);
    return value.stringValue();
}

}  // namespace

const std::string& Item::rightBackText() {
    static const std::string text = "We'll Be Right Back";
    return text;
}

const std::string& Item::continuingCoverageText() {
    static const std::string text = "Continuing Coverage";
    return text;
}

Item::Item(const Value& json) {
    headline = itemText(json, "headline");
    headlineshort = itemText(json, "headlineshort");
    // Replaces the first occurrence and leaves the text around it; headlineshort stays as read.
    // The cache stores the headline after this step.
    if (auto at = headline.find(rightBackText()); at != std::string::npos)
        headline.replace(at, rightBackText().size(), continuingCoverageText());
    platform::Date now{platform::clock().now()};
    startDate = itemText(json, "startDate");
    platform::DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZ");
    auto date = formatter.dateFromString(startDate);
    // An entry whose start cannot be read has no time to show: it is dropped.
    if (!date) throw SerializationError::invalid("startDate", Value(startDate));
    timeAgo = AppUtil::timeAgo(*date, now, true);
    thumbnail_url_hd = itemText(json, "thumbnail_url_hd");
    mpxId = itemText(json, "mpxId");
    url = itemText(json, "url");
    adUrl = itemText(json, "adUrl");
    type = itemText(json, "type");
    storyId = itemText(json, "story_id");
}

Value Item::dictionaries(const std::vector<Item>& items) {
    Value out = Value::array();
    for (const auto& item : items) {
        // timeAgo is left out because it goes stale. startDate goes out as the text it came in, so
        // the constructor can parse it again and count the age from the new now.
        out.push(Value::dictionary({{"headline", Value(item.headline)},
                                      {"headlineshort", Value(item.headlineshort)},
                                      {"startDate", Value(item.startDate)},
                                      {"thumbnail_url_hd", Value(item.thumbnail_url_hd)},
                                      {"mpxId", Value(item.mpxId)},
                                      {"url", Value(item.url)},
                                      {"adUrl", Value(item.adUrl)},
                                      {"type", Value(item.type)},
                                      {"story_id", Value(item.storyId)}}));
    }
    return out;
}

std::vector<Item> Item::items(const Value& maps) {
    std::vector<Item> out;
    if (!maps.isArray()) return out;
    for (const auto& map : maps.arrayRef()) {
        // An entry that fails to build costs only itself; the rest keep their order.
        try {
            out.emplace_back(map);
        } catch (const SerializationError&) {
        }
    }
    return out;
}
