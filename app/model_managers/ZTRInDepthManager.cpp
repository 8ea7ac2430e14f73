#include "model_managers/ZTRInDepthManager.h"

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"
#include "platform/text/UTF16.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

namespace {

constexpr long long kInDepthCountCap = 999;

// The feed's count, "999" above the cap, and "'" when the feed has none.
Value inDepthStoryCount(const Value& item) {
    Value metaData = Rows::lenientPath(item, {"metaData"});
    Value count = Rows::lenientPath(metaData, {"itemTotalCount"});
    if (!Rows::isPresent(metaData) || !Rows::isPresent(count)) return Value("'");
    bool readable = count.isNumber() || count.isString();
    return readable && count.integerValue() > kInDepthCountCap ? Value("999") : count;
}

}  // namespace

std::shared_ptr<ZTRInDepthManager> ZTRInDepthManager::sharedManager() {
    static platform::SharedInstance<ZTRInDepthManager> instance;
    return instance.get();
}

void ZTRInDepthManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRInDepthManager>(type, std::move(block));
}

Value ZTRInDepthManager::rowForCollection(const Value& item, bool pad) {
    Value row = Value::dictionary();
    Value title = Rows::lenientPath(item, {"title"});
    if (Rows::isPresent(title)) {
        row.set("title", Rows::styled("HelveticaNeue-Thin", pad ? 64 : 27, title));
        if (pad) row.set("titleText", title);
    }
    if (pad) {
        Value images = Rows::lenientPath(item, {"images"});
        if (images.isDictionary()) row.set("promoImage", Rows::lenientPath(images, {"large_landscape", "path"}));
    }
    Value slug = Rows::lenientPath(item, {"slug"});
    if (Rows::isPresent(slug)) row.set("slug", slug);
    row.set("itemCount", inDepthStoryCount(item));

    Value updated = Rows::lenientPath(item, {"dateUpdated"});
    Value date = Rows::lenientPath(updated, {"date"});
    if (Rows::isPresent(updated) && Rows::isPresent(date)) {
        Value zone = Rows::lenientPath(updated, {"timezone"});
        if (!Rows::isPresent(zone)) zone = Value("America/New_York");
        auto converted = ZTRDateUtility::dateFromString(date, ZTRDateUtility::kFeedDateFormat, "MMM d, yyyy", zone,
                                                        Value("EST"));
        if (converted) row.set("dateUpdated", pad ? *converted : platform::utf16::uppercase(*converted));
    }
    Value permalink = Rows::lenientPath(item, {"permalink"});
    if (Rows::isPresent(permalink)) row.set("permalink", permalink);
    return row;
}

void ZTRInDepthManager::serializeModel(const Value& response) {
    Value rows = Value::array();
    for (const Value& item : feedItems(lenientFeedValue(response, "response.data"))) rows.push(rowForCollection(item, false));
    Value info = Value::dictionary();
    info.set("slug", lenientFeedValue(response, "response.info.collection.slug"));
    setSerializedLists(Value::dictionary({{"main", rows}, {"info", info}}));
    touchTimestamp();
    setTrackingContext(ZTRBaseInDepthManager::collectTrackingContext(response));
}
