#include "model_managers/ZTRArticleAssetManager.h"

#include "common/utilities/ZTRStringUtility.h"
#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRArticleAssetManager> ZTRArticleAssetManager::sharedManager() {
    static platform::SharedInstance<ZTRArticleAssetManager> instance;
    return instance.get();
}

void ZTRArticleAssetManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRArticleAssetManager>(type, std::move(block));
}

void ZTRArticleAssetManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        if (feedErrorCheck(response)) return;
        Value story = feedValue(response, "response.data").mutableCopy();
        Value model = Value::dictionary();
        model.set("title", feedValue(story, "headline"));
        model.set("author", feedValue(story, "author.name"));
        model.set("source", feedValue(story, "source.name"));
        model.set("topic", feedValue(story, "topic.name"));
        model.set("typeName", feedValue(story, "typeName"));
        model.set("slug", feedValue(story, "slug"));
        if (auto date = ZTRStoryFields::publishedDate(story, true)) model.set("publishedDate", *date);
        if (auto date = ZTRStoryFields::publishedDate(story, false)) model.set("publishedDateShort", *date);
        Value copyright = valueOrEmptyText(feedValue(story, "copyright"));
        model.set("copyright", copyright);
        model.set("body", ZTRStoryFields::articleBodyHTML(ZTRStoryFields::text(feedValue(story, "body")), copyright,
                                                          feedValue(story, "typeName")));

        if (!isEmptyFeedValue(feedValue(story, "images"))) {
            model.set("image", feedValue(story, "images.small.path"));
            model.set("promoImagePath", feedValue(story, "images.large.path"));
        } else {
            model.set("image", "NO");
        }

        Value video = feedValue(story, "video");
        Value files = feedValue(video, "files.data");
        if (!isEmptyFeedValue(files)) {
            model.set("video", feedValue(files, "mpxPublicId"));
            model.set("mpxPId", feedValue(files, "mpxPublicId"));
        } else {
            model.set("video", "NO");
        }
        model.set("videoImage", feedValue(video, "images.small_video.path"));
        model.set("videoPermalink", ZTRStringUtility::permalinkFromSlug(
                                        ZTRStoryFields::text(feedValue(video, "slug")), Value("video")));
        model.set("videoHeadline", feedValue(video, "headline"));
        model.set("is360", feedValue(files, "is360"));

        Value collection = feedValue(story, "primaryCollection");
        if (!isEmptyFeedValue(collection)) {
            model.set("collectionSlug", feedValue(collection, "slug"));
            model.set("collectionTitle", feedValue(collection, "title"));
        } else {
            model.set("collection", "NO");
        }
        model.set("count", Value(ZTRStoryFields::countLine(ZTRStoryFields::clampedItemCount(collection))));
        model.set("permalink", ZTRStoryFields::permalinkOrDefault(feedValue(story, "permalink")));
        model.set("titleText", valueOrEmptyText(feedValue(story, "headline")));
        model.set("copyright", copyright);

        setAsset(model);
        touchTimestamp();
        setTrackingContext(ZTRBaseAssetManager::collectTrackingContext(response));
    });
}
