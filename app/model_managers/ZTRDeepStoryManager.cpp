#include "model_managers/ZTRDeepStoryManager.h"

#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRDeepStoryManager> ZTRDeepStoryManager::sharedManager() {
    static platform::SharedInstance<ZTRDeepStoryManager> instance;
    return instance.get();
}

void ZTRDeepStoryManager::loadModel(const Type& slug, Block block) {
    loadModelOf<ZTRDeepStoryManager>(slug, std::move(block));
}

void ZTRDeepStoryManager::loadModel(const Type& slug, unsigned long start, unsigned long limit, Block block) {
    loadModelOf<ZTRDeepStoryManager>(slug, start, limit, std::move(block));
}

Value ZTRDeepStoryManager::populateAssetModel(const Value& items) const {
    Value entries = Value::array();
    for (const Value& item : feedItems(items)) {
        if (!item.isDictionary()) continue;
        Value entry = itemBase(item);
        if (lenientFeedValue(item, "typeName") == Value("content_video")) {
            Value mediaId = quickViewMediaId(item);
            entry.set("videoPID", mediaId.isNone() ? Value("") : mediaId);
        }
        entry.set("is360", quickViewIs360(item));
        entries.push(entry);
    }
    return entries;
}

void ZTRDeepStoryManager::serializeModel(const Value& response) {
    Value info = lenientFeedValue(response, "response.info");
    Value title = lenientFeedValue(info, "title");
    Value titleText = title.isString() || title.isNumber() ? title : Value("");
    Value model = Value::dictionary();
    model.set("title", Value(ZTRFontUtility::textFont("HelveticaNeue-Thin", 33, titleText)));
    model.set("titleText", titleText);
    model.set("permalink", ZTRStoryFields::permalinkOrDefault(lenientFeedValue(info, "permalink")));
    Value images = lenientFeedValue(info, "images");
    if (isEmptyFeedValue(images)) model.set("promoImagePath", "NO");
    else model.set("promoImagePath", lenientFeedValue(images, "medium.path"));
    model.set("items", populateAssetModel(lenientFeedValue(response, "response.data")));
    storeFirstPage(model, response);
}

void ZTRDeepStoryManager::updateModel(const Value& response) {
    Value items = lenientFeedValue(response, "response.data");
    Value list = lenientFeedValue(collection(), "items");
    if (!items.isArray() || items.count() == 0 || !list.isArray()) return;
    Value entries = populateAssetModel(items);
    for (const Value& entry : entries.arrayRef()) list.push(entry);
}
