#include "model_managers/ZTRBaseAssetManager.h"

#include "platform/foundation/Log.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

ZTRBaseAssetManager::ZTRBaseAssetManager(std::shared_ptr<ZTRServiceProtocol> service,
                                         std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRModelManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseAssetManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseAssetManager>(type, std::move(block));
}

void ZTRBaseAssetManager::assetLoad(SharedManagerGetter shared, const Type& type, Block block, bool responseLog) {
    requestFeed(shared(), type, block, [shared, block, responseLog](const Value& response) {
        if (responseLog) ZTR_LOG(DEBUG, "responseObject: %@", response);
        auto current = shared();
        current->serializeModel(response);
        if (block) block(current->asset(), nullptr);
    });
}

Value ZTRBaseAssetManager::collectTrackingContext(const Value& response) {
    using Context = NSDictionary_ZTRAdobeAnalyticsContext;
    Value context;
    bool built = runUnderSilentGuard([&] {
        Value data = feedValue(response, "response.data");
        context = Context::nonShowNewsStoryScreenContextWithStorySlug(feedValue(data, "slug"),
                                                                      feedValue(data, "topic.slug"));
        context = Context::appendArticleContextWithArticleId(
            context, feedValue(data, "id"), feedValue(data, "typeName"), feedValue(data, "headline"),
            feedValue(data, "author.id"), feedValue(data, "author.name"));
        context = Context::appendTopicContextWithTopicPrimaryId(
            context, feedValue(data, "topic.id"), feedValue(data, "topic.name"),
            feedValue(data, "primaryCollection.id"), feedValue(data, "primaryCollection.title"));
    });
    if (!built || !context.isDictionary()) return Value::dictionary();
    return context;
}

bool ZTRBaseAssetManager::feedErrorCheck(const Value& response) {
    // The envelope itself may be of the wrong kind: that is no error entry.
    Value error = lenientFeedValue(response, "response.error");
    if (isEmptyFeedValue(error)) return false;
    presentFeedErrorAlert();
    asset_ = Value();
    return true;
}
