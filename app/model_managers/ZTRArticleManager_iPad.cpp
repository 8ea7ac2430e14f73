#include "model_managers/ZTRArticleManager_iPad.h"

#include "common/utilities/ZTRStringUtility.h"
#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRArticleManager_iPad> ZTRArticleManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRArticleManager_iPad> instance;
    return instance.get();
}

void ZTRArticleManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRArticleManager_iPad>(type, std::move(block));
}

void ZTRArticleManager_iPad::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        if (feedErrorCheck(response)) return;
        Value story = feedValue(response, "response.data").mutableCopy();
        Value model = Value::dictionary();
        model.set("title", valueOrEmptyText(feedValue(story, "headline")));
        model.set("author", feedValue(story, "author.name"));
        model.set("topic", feedValue(story, "topic.name"));
        model.set("source", feedValue(story, "source.name"));
        model.set("typeName", feedValue(story, "typeName"));
        model.set("slug", feedValue(story, "slug"));
        model.set("dek", feedValue(story, "dek"));
        if (auto date = ZTRStoryFields::publishedDate(story, true)) model.set("publishedDate", *date);
        if (auto date = ZTRStoryFields::publishedDate(story, false)) model.set("publishedDateShort", *date);
        model.set("subTitleArray", ZTRStoryFields::subTitleArray(model["publishedDate"], model["author"],
                                                                 model["source"]));
        Value copyright = valueOrEmptyText(feedValue(story, "copyright"));
        model.set("copyright", copyright);
        model.set("body", ZTRStoryFields::articleBodyHTML(ZTRStoryFields::text(feedValue(story, "body")), copyright,
                                                          feedValue(story, "typeName")));

        if (!isEmptyFeedValue(feedValue(story, "images"))) {
            model.set("image", feedValue(story, "images.large.path"));
            model.set("promoImage", feedValue(story, "images.large.path"));
        } else {
            model.set("image", "NO");
            model.set("promoImage", "NO");
        }

        Value video = feedValue(story, "video");
        Value files = feedValue(video, "files.data");
        if (!isEmptyFeedValue(files)) {
            model.set("video", feedValue(files, "mpxPublicId"));
            model.set("mpxPId", feedValue(files, "mpxPublicId"));
        } else {
            model.set("video", "NO");
        }
        model.set("videoImage", feedValue(video, "images.large.path"));
        model.set("promoImagePath", feedValue(video, "images.large.path"));
        Value videoPermalink = feedValue(video, "permalink");
        model.set("videoPermalink", !isEmptyFeedValue(videoPermalink)
                                        ? videoPermalink
                                        : Value(ZTRStringUtility::permalinkFromSlug(
                                              ZTRStoryFields::text(feedValue(video, "slug")), Value("video"))));
        model.set("videoHeadline", feedValue(video, "headline"));

        Value collection = feedValue(story, "primaryCollection");
        if (!isEmptyFeedValue(collection)) {
            model.set("collectionSlug", feedValue(collection, "slug"));
            model.set("collectionTitle", feedValue(collection, "title"));
        } else {
            model.set("collection", "NO");
        }
        model.set("count", Value(ZTRStoryFields::clampedItemCount(collection)));
        model.set("permalink", ZTRStoryFields::permalinkOrDefault(feedValue(story, "permalink")));

        setAsset(model);
        touchTimestamp();
        setTrackingContext(ZTRBaseAssetManager::collectTrackingContext(response));
    });
}
