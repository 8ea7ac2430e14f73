#include "model_managers/ZTRSearchManager.h"

#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;
using Rows = ZTRListRowBuilder;

std::shared_ptr<ZTRSearchManager> ZTRSearchManager::sharedManager() {
    static platform::SharedInstance<ZTRSearchManager> instance;
    return instance.get();
}

void ZTRSearchManager::loadModel(const Type& type, unsigned long limit, Block block) {
    searchLoad([] { return std::static_pointer_cast<ZTRSearchBaseManager>(sharedManager()); }, type, limit,
               std::move(block));
}

Value ZTRSearchManager::buildResult(const Value& result) const {
    std::optional<Value> title = textField(result["title"]);
    if (!title) return {};

    Value row = Value::dictionary();
    if (!title->isNone()) row.set("title", Rows::styled("HelveticaNeue-Light", 21, *title));
    if (Rows::isPresent(result["images"]))
        row.set("imagePath", Rows::valueOrEmptyText(Rows::lenientPath(result, {"images", "medium", "path"})));

    std::string date = displayDate(result);
    row.set("publishedDate", Rows::styled("HelveticaNeue", 12, Value(date)));
    Value permalink = result["permalink"];
    if (Rows::isPresent(permalink)) row.set("permalink", permalink);
    Value topicName = Rows::lenientPath(result, {"topic", "name"});
    if (Rows::isPresent(topicName)) row.set("topicName", Rows::styled("HelveticaNeue", 12, topicName));
    row.set("slug", result["slug"]);
    row.set("typeName", result["typeName"]);
    row.set("subTitle", Value(Rows::colouredLine(dateAndTopicText(date, topicName), 12, 8, Rows::systemRed())));

    MediaId media = mediaId(result, true);
    row.set("mpxPublicId", media.id);
    row.set("is360", media.is360);
    return row;
}
