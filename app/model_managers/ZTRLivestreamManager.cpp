#include "model_managers/ZTRLivestreamManager.h"

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/DVRVideoModel.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRLivestreamService.h"
#include "settings/ZTRSettings.h"

using platform::Value;

namespace {

Value livestreamTextOrEmpty(const Value& value) {
    return ZTRModelManager::isEmptyFeedValue(value) ? Value("") : value;
}

// "hidden" read as an integer: numbers and texts by value, anything else 0.
long long livestreamHiddenFlag(const Value& value) {
    return value.isNumber() || value.isString() ? value.integerValue() : 0;
}

// "2017-05-10T14:30:00Z" is read as "2017-05-10 14:30:00 ": every "T" and
// "Z" splits the text and the pieces are joined with one blank. The date
// utility reads "yyyy-MM-dd HH:mm:ss" strictly, so the blanks the "Z" leaves
// at the end are dropped before it reads the date and time in front of them.
std::string livestreamAirDate(const std::string& startDate) {
    std::string joined;
    for (char c : startDate) joined += (c == 'T' || c == 'Z') ? ' ' : c;
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    return joined;
}

}  // namespace

std::shared_ptr<ZTRLivestreamManager> ZTRLivestreamManager::sharedManager() {
    static platform::SharedInstance<ZTRLivestreamManager> instance;
    return instance.get();
}

ZTRLivestreamManager::ZTRLivestreamManager() : ModelName_("Livestream") {}

void ZTRLivestreamManager::loadModel(const Type& kind, Block block) {
    ZTRLivestreamService::sharedService()->requestService(
        kind,
        [block](const platform::HTTPTaskPtr&, const Value& response) {
            auto manager = sharedManager();
            manager->serializeModel(response);
            if (block) block(manager->segmentList(), nullptr);
        },
        [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", Value(error));
            if (block) block(Value(), error);
        });
}

Value ZTRLivestreamManager::segmentFromItem(const Value& item) {
    Value segment = Value::dictionary();
    segment.set("type", item["type"]);
    segment.set("sequence", livestreamTextOrEmpty(item["sequence"]));
    segment.set("headline", livestreamTextOrEmpty(item["headline"]));
    Value shortHeadline = item["headlineshort"];
    if (isEmptyFeedValue(shortHeadline)) segment.set("headlineshort", "");
    else if (livestreamHiddenFlag(item["hidden"]) >= 1) segment.set("headlineshort", kHiddenHeadline);
    else segment.set("headlineshort", shortHeadline);
    segment.set("label", livestreamTextOrEmpty(item["slug_label"]));
    Value thumbnail = item["thumbnail_url_hd"];
    if (!isEmptyFeedValue(thumbnail)) segment.set("promoImagePath", thumbnail);
    segment.set("url", livestreamTextOrEmpty(item["url"]));
    segment.set("adUrl", livestreamTextOrEmpty(item["adUrl"]));
    segment.set("segmentDur", livestreamTextOrEmpty(item["segmentDur"]));
    segment.set("storyType", livestreamTextOrEmpty(item["storyType"]));
    segment.set("story_id", livestreamTextOrEmpty(item["story_id"]));
    segment.set("mpxRefId", livestreamTextOrEmpty(item["mpxId"]));
    Value shareUrl = item["shareUrl"];
    segment.set("shareURL", isEmptyFeedValue(shareUrl)
                                ? Value(ZTRSettings::shared()->linkByType(ZTRLink::defaultLiveShare))
                                : shareUrl);
    Value startDate = item["startDate"];
    if (isEmptyFeedValue(startDate)) {
        segment.set("airTime", "");
    } else if (const std::string* text = startDate.asString()) {
        if (auto time = ZTRDateUtility::timestampForDate(Value(livestreamAirDate(*text)), Value("UTC"), false))
            segment.set("airTime", *time);
    }
    return segment;
}

void ZTRLivestreamManager::serializeModel(const Value& response) {
    Value list = Value::array();
    for (const Value& item : feedItems(lenientFeedValue(response, "navigation.data"))) {
        if (!item.isDictionary()) continue;
        if (item["type"] == Value("comingup")) continue;
        list.push(segmentFromItem(item));
    }
    livestreams_ = list.mutableCopy();
    segmentList_ = list.mutableCopy();
    touchTimestamp();
}

void ZTRLivestreamManager::serializeModel(const Value& kind, const Value& response) {
    if (kind != Value("trendingStream")) return;
    Value records = Value::array();
    for (const Value& item : feedItems(lenientFeedValue(response, "navigation.data")))
        records.push(Value(std::make_shared<DVRVideoModel>(item)));
    segmentList_ = records;
}
