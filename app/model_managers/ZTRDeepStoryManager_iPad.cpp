#include "model_managers/ZTRDeepStoryManager_iPad.h"

#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRDeepStoryManager_iPad> ZTRDeepStoryManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRDeepStoryManager_iPad> instance;
    return instance.get();
}

void ZTRDeepStoryManager_iPad::loadModel(const Type& slug, Block block) {
    loadModelOf<ZTRDeepStoryManager_iPad>(slug, std::move(block));
}

void ZTRDeepStoryManager_iPad::loadModel(const Type& slug, unsigned long start, unsigned long limit, Block block) {
    loadModelOf<ZTRDeepStoryManager_iPad>(slug, start, limit, std::move(block));
}

Value ZTRDeepStoryManager_iPad::parseJsonResponseToArray(const Value& items) const {
    Value entries = Value::array();
    for (const Value& item : feedItems(items)) {
        if (!item.isDictionary()) continue;
        Value entry = itemBase(item);
        entry.set("videoPID", "");
        if (lenientFeedValue(item, "typeName") == Value("content_video")) {
            Value mediaId = quickViewMediaId(item);
            if (!mediaId.isNone()) entry.set("videoPID", mediaId);
        }
        entry.set("is360", quickViewIs360(item));
        Value thumb = lenientFeedValue(item, "images.medium.path");
        entry.set("thumbImage", isEmptyFeedValue(lenientFeedValue(item, "images")) || thumb.isNone() || thumb.isNull()
                                    ? Value("")
                                    : thumb);
        if (lenientFeedValue(item, "typeName") == Value("content_gallery")) {
            Value count = lenientFeedValue(item, "metaData.galleryCount");
            entry.set("photoCount", isEmptyFeedValue(count) ? Value("#") : Value(platform::format("%@", count)));
        }
        entries.push(entry);
    }
    return entries;
}

void ZTRDeepStoryManager_iPad::serializeModel(const Value& response) {
    Value info = lenientFeedValue(response, "response.info");
    Value images = lenientFeedValue(info, "images");
    auto promo = [&](const char* path) {
        Value value = isEmptyFeedValue(images) ? Value() : lenientFeedValue(images, path);
        return value.isNone() || value.isNull() ? Value("") : value;
    };
    Value title = lenientFeedValue(info, "title");
    Value header = Value::dictionary();
    header.set("title", title.isString() || title.isNumber() ? title : Value(""));
    header.set("permalink", ZTRStoryFields::permalinkOrDefault(lenientFeedValue(info, "permalink")));
    header.set("promoImage_L", promo("promo_landscape.path"));
    header.set("promoImage_P", promo("promo_portrait.path"));

    Value model = Value::dictionary();
    model.set("info", Value::array({header}));
    Value sections = lenientFeedValue(response, "response.data");
    if (sections.isDictionary()) {
        for (const auto& [name, items] : sections.dictRef()) model.set(name, parseJsonResponseToArray(items));
    }
    storeFirstPage(model, response);
}

void ZTRDeepStoryManager_iPad::updateModel(const Value& response) {
    Value latest = lenientFeedValue(response, "response.data.latest");
    Value list = lenientFeedValue(collection(), "latest");
    if (isEmptyFeedValue(latest) || !list.isArray()) return;
    Value entries = parseJsonResponseToArray(latest);
    for (const Value& entry : entries.arrayRef()) list.push(entry);
}
