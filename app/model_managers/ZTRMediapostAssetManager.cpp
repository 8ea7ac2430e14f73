#include "model_managers/ZTRMediapostAssetManager.h"

#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRMediapostAssetService.h"

using platform::Value;

std::shared_ptr<ZTRMediapostAssetManager> ZTRMediapostAssetManager::sharedManager() {
    static platform::SharedInstance<ZTRMediapostAssetManager> instance;
    return instance.get();
}

ZTRMediapostAssetManager::ZTRMediapostAssetManager()
    : ZTRBaseAssetManager(ZTRMediapostAssetService::sharedService(), std::string("Mediapost"), 0) {}

void ZTRMediapostAssetManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRMediapostAssetManager>(type, std::move(block));
}

void ZTRMediapostAssetManager::serializeModel(const Value& response) {
    runUnderSilentGuard([&] {
        Value story = feedValue(response, "response.data").mutableCopy();
        Value model = Value::dictionary();
        model.set("title", feedValue(story, "headline"));
        model.set("author", feedValue(story, "author.name"));
        model.set("source", feedValue(story, "source.name"));
        model.set("topic", feedValue(story, "topic.name"));
        model.set("typeName", feedValue(story, "typeName"));
        model.set("permalink", feedValue(story, "permalink"));
        model.set("dek", valueOrEmptyText(feedValue(story, "dek")));
        if (auto date = ZTRStoryFields::publishedDate(story, true)) model.set("publishedDate", *date);
        if (auto date = ZTRStoryFields::publishedDate(story, false)) model.set("publishedDateShort", *date);
        model.set("subTitleArray", ZTRStoryFields::subTitleArray(model["publishedDate"], model["author"],
                                                                 model["source"]));
        model.set("image", feedValue(story, "images.medium.path"));
        model.set("promoImagePath", feedValue(story, "images.large.path"));
        // An empty dictionary counts as a collection here; only none or null do not.
        Value collection = feedValue(story, "primaryCollection");
        if (!collection.isNone() && !collection.isNull()) {
            model.set("collectionSlug", feedValue(collection, "slug"));
        } else {
            model.set("collection", "NO");
        }
        Value copyright = valueOrEmptyText(feedValue(story, "copyright"));
        model.set("copyright", copyright);

        // The first page's html and body; every later page behind its title in an h3.
        std::string pages;
        bool first = true;
        Value pageList = feedValue(story, "pages");
        if (!pageList.isNone() && !pageList.isNull()) {
            for (const Value& page : pageList.arrayRef()) {
                if (!first) pages += "<h3>" + ZTRStoryFields::text(feedValue(page, "title")) + "</h3>";
                pages += ZTRStoryFields::text(feedValue(page, "html")) + ZTRStoryFields::text(feedValue(page, "body"));
                first = false;
            }
        }
        model.set("bodyHTML", ZTRStoryFields::articleBodyHTML(pages, copyright, feedValue(story, "typeName")));

        setAsset(model);
        touchTimestamp();
        setTrackingContext(ZTRBaseAssetManager::collectTrackingContext(response));
    });
}
