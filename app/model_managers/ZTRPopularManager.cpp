#include "model_managers/ZTRPopularManager.h"

#include <algorithm>
#include <string>

#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Singleton.h"
#include "platform/text/AttributeNames.h"
#include "services/ZTRPopularService.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

namespace {

// One section of the popular list: its feed list, header, metric and the
// length of its count line's dark word part.
struct PopularSection {
    const char* list;
    const char* header;
    const char* metric;
    const char* countFormat;
    std::size_t darkLength;
    bool writesIs360;
};

constexpr PopularSection kPopularSections[] = {
    {"popular_views", "Most Popular", "views", "%@ VIEWS", 6, true},
    {"popular_shares", "Most Shared", "shares", "%@ SHARES", 6, false},
    {"popular_comments", "Most Discussed", "comments", "%@ COMMENTS", 8, false},
};

// The count in the accent red, then the word in dark grey.
Value popularCountLine(const Value& count, const PopularSection& section) {
    auto line = Rows::colouredLine(platform::format(section.countFormat, count), 14, 0, nullptr);
    std::size_t length = line->length();
    std::size_t dark = std::min(section.darkLength, length);
    if (length > dark)
        line->addAttribute(platform::NSForegroundColorAttributeName, Value(Rows::accentRed()), {0, length - dark});
    line->addAttribute(platform::NSForegroundColorAttributeName, Value(ZTRFontUtility::darkGreyColor()),
                       {length - dark, dark});
    return Value(line);
}

// The media id from the quick view's files, else from its related video.
void popularMediaId(const Value& row, const Value& item, const PopularSection& section) {
    Value quickView = item["quickView"];
    Value data = quickView["files"]["data"];
    Value id = Rows::isEmpty(data) ? Value() : data["mpxPublicId"];
    if (!Rows::isEmpty(id)) {
        row.set("mpxPublicId", id);
        if (section.writesIs360) row.set("is360", data["is360"]);
        return;
    }
    Value related = quickView["relatedVideo"];
    Value relatedId = related["mpxPublicId"];
    if (!Rows::isEmpty(relatedId)) {
        row.set("mpxPublicId", relatedId);
        if (section.writesIs360) row.set("is360", Rows::valueOrEmptyText(related["is360"]));
        return;
    }
    row.set("mpxPublicId", "");
    if (section.writesIs360) row.set("is360", "");
}

Value popularStoryRow(const Value& item, std::size_t position, const PopularSection& section) {
    Value row = Value::dictionary();
    row.set("typeName", Rows::requireText(item["typeName"]));
    row.set("title", Rows::styled("HelveticaNeue-Thin", 25, Rows::requireText(item["title"])));
    row.set("index", std::to_string(position));
    row.set("slug", item["slug"]);
    Value count = item["metrics"][section.metric];
    row.set("count", count);
    row.set("subTitle", popularCountLine(count, section));
    popularMediaId(row, item, section);
    return row;
}

}  // namespace

std::shared_ptr<ZTRPopularManager> ZTRPopularManager::sharedManager() {
    static platform::SharedInstance<ZTRPopularManager> instance;
    return instance.get();
}

void ZTRPopularManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRPopularManager>(type, std::move(block));
}

ZTRPopularManager::ZTRPopularManager()
    : ZTRBaseListManager(ZTRPopularService::sharedService(), std::string("Popular"), 0) {}

Value ZTRPopularManager::assetList() const { return serializedLists()["main"]; }

void ZTRPopularManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        Value data = response["response"]["data"];
        Value rows = Value::array();
        for (const PopularSection& section : kPopularSections) {
            rows.push(Value::dictionary({{"typeName", "header"}, {"title", section.header}}));
            Value items = Rows::itemsOf(data[section.list], true);
            std::size_t position = 0;
            for (const Value& item : items.arrayRef()) rows.push(popularStoryRow(item, ++position, section));
        }
        setSerializedLists(Value::dictionary({{"main", rows}}));
        touchTimestamp();
        setTrackingContext(collectTrackingContext(response));
    });
}

Value ZTRPopularManager::collectTrackingContext(const Value&) {
    Value context;
    bool built = runUnderSilentGuard(
        [&] { context = NSDictionary_ZTRAdobeAnalyticsContext::nonShowTopicListingContextWithTopicSlug("popular"); });
    return built && context.isDictionary() ? context : Value::dictionary();
}
