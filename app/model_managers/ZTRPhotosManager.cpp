#include "model_managers/ZTRPhotosManager.h"

#include "common/utilities/ZTRDateUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRPhotosService.h"
#include "settings/ZTRSettings.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

namespace {

// The path of one crop, or the empty text when the crop is not there.
Value photosCropPath(const Value& images, const char* crop) {
    Value image = Rows::lenientPath(images, {crop});
    return Rows::isPresent(image) ? Rows::lenientPath(image, {"path"}) : Value("");
}

Value photosRow(const Value& item, const Value& images) {
    Value row = Value::dictionary();
    Value title = Rows::lenientPath(item, {"title"});
    if (Rows::isPresent(title)) {
        row.set("title", Rows::styled("HelveticaNeue-Thin", 27, title));
        row.set("titleText", title);
        row.set("title6Plus", Rows::styled("HelveticaNeue-Thin", 31, title));
    }
    row.set("imagePath", photosCropPath(images, "medium"));
    row.set("imagePath_Large_Landscape", photosCropPath(images, "large_landscape"));
    row.set("imagePath_Large_Portrait", photosCropPath(images, "large_portrait"));
    row.set("slug", Rows::lenientPath(item, {"slug"}));
    row.set("galleryCount", Rows::lenientPath(item, {"metaData", "galleryCount"}));
    Value permalink = Rows::lenientPath(item, {"permalink"});
    row.set("permalink", Rows::isPresent(permalink) ? permalink : Value(ZTRSettings::shared()->linkByType(ZTRLink::defaultShare)));
    row.set("typeName", "content_gallery");
    // A 24-hour time followed by the AM/PM marker, as the door has always shown it.
    auto time = ZTRDateUtility::dateFromString(Rows::lenientPath(item, {"datePublished", "date"}),
                                               ZTRDateUtility::kFeedDateFormat, "HH:mm a",
                                               Rows::lenientPath(item, {"datePublished", "timezone"}), Value("EST"));
    if (time) row.set("publishedDate", *time);
    auto line = Rows::colouredLine(Rows::subtitleText(row["publishedDate"], Rows::lenientPath(item, {"topic", "name"})),
                                   12, 8, Rows::systemRed());
    Rows::appendIcon(*line, "door-gallery-24x24-", " PHOTOS");
    row.set("subTitle", Value(line));
    return row;
}

}  // namespace

std::shared_ptr<ZTRPhotosManager> ZTRPhotosManager::sharedManager() {
    static platform::SharedInstance<ZTRPhotosManager> instance;
    return instance.get();
}

void ZTRPhotosManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRPhotosManager>(type, std::move(block));
}

ZTRPhotosManager::ZTRPhotosManager()
    : ZTRBaseListManager(ZTRPhotosService::sharedService(), std::string("Photos"), 0) {}

Value ZTRPhotosManager::assetList() const { return serializedLists()["main"]; }

Value ZTRPhotosManager::assetListInfo() const { return serializedLists()["info"]; }

void ZTRPhotosManager::serializeModel(const Value& response) {
    Value rows = Value::array();
    for (const Value& item : feedItems(lenientFeedValue(response, "response.data"))) {
        Value images = Rows::lenientPath(item, {"images"});
        // A gallery without images has nothing to show.
        if (!images.isDictionary()) continue;
        rows.push(photosRow(item, images));
    }
    Value info = Value::dictionary();
    info.set("slug", lenientFeedValue(response, "response.info.topic.slug"));
    setSerializedLists(Value::dictionary({{"main", rows}, {"info", info}}));
    touchTimestamp();
    setTrackingContext(collectTrackingContext(response));
}

Value ZTRPhotosManager::collectTrackingContext(const Value&) {
    Value context;
    bool built = runUnderSilentGuard(
        [&] { context = NSDictionary_ZTRAdobeAnalyticsContext::nonShowTopicListingContextWithTopicSlug("pictures"); });
    return built && context.isDictionary() ? context : Value::dictionary();
}
