#include "model_managers/ZTRSearchManager_iPad.h"

#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

std::shared_ptr<ZTRSearchManager_iPad> ZTRSearchManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRSearchManager_iPad> instance;
    return instance.get();
}

void ZTRSearchManager_iPad::loadModel(const Type& type, unsigned long limit, Block block) {
    searchLoad([] { return std::static_pointer_cast<ZTRSearchBaseManager>(sharedManager()); }, type, limit,
               std::move(block));
}

Value ZTRSearchManager_iPad::buildResult(const Value& result) const {
    std::optional<Value> title = textField(result["title"]);
    std::optional<Value> description = textField(result["description"]);
    if (!title || !description) return {};

    Value row = Value::dictionary();
    if (!title->isNone()) {
        row.set("title", Rows::styled("HelveticaNeue-Thin", 30, *title));
        row.set("titleText", *title);
    }
    if (!description->isNone()) {
        row.set("description", Rows::styled("HelveticaNeue-Thin", 18, *description));
        row.set("descriptionText", *description);
    }
    row.set("mediumImagePortrait", Rows::lenientPath(result, {"images", "medium_portrait", "path"}));
    row.set("mediumImageLandscape", Rows::lenientPath(result, {"images", "medium_landscape", "path"}));
    Value type = result["typeName"];
    row.set("typeName", type);

    std::string date = displayDate(result);
    row.set("publishedDate", Value(date));
    Value topicName = Rows::lenientPath(result, {"topic", "name"});
    row.set("topic", topicName);
    row.set("slug", result["slug"]);

    auto line = Rows::colouredLine(dateAndTopicText(date, topicName), 12, 8, Rows::accentRed());
    if (type == Value("content_video")) Rows::appendIcon(*line, "door-video-24x24-", " VIDEO");
    else if (type == Value("content_gallery")) Rows::appendIcon(*line, "door-gallery-24x24-", " PHOTOS");
    row.set("subTitle", Value(line));

    MediaId media = mediaId(result, false);
    row.set("mpxPublicId", media.id);
    row.set("is360", media.is360);
    return row;
}
