#include "model_managers/ZTRBaseDeepStoryManager.h"

#include <stdexcept>

#include "common/utilities/UIAlertController_ZTRNews.h"
#include "common/utilities/ZTRDateUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRStoryFields.h"
#include "platform/foundation/Log.h"
#include "services/ZTRDeepStoryService.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

ZTRBaseDeepStoryManager::ZTRBaseDeepStoryManager()
    : ZTRModelManager(ZTRDeepStoryService::sharedService(), std::string("DeepStory"), 0) {}

void ZTRBaseDeepStoryManager::deepStoryLoad(SharedManagerGetter shared, const Type& slug,
                                            std::optional<std::pair<unsigned long, unsigned long>> page,
                                            Block block) {
    auto success = [shared, block, firstPage = !page.has_value()](const platform::HTTPTaskPtr&,
                                                                   const Value& response) {
        ZTR_LOG(DEBUG, "responseObject: %@", response);
        if (!isEmptyFeedValue(lenientFeedValue(response, "response.error.messages")) ||
            isEmptyFeedValue(lenientFeedValue(response, "response.data"))) {
            UIAlertController_ZTRNews::showOnTopScreen(kNotFoundTitle, kNotFoundMessage, "OK");
            // The screens leave their loading state only from the completion.
            if (block) block(Value(), platform::makeError(kErrorDomain, kNotFoundErrorCode, kNotFoundMessage));
            return;
        }
        auto current = shared();
        if (firstPage) current->serializeModel(response);
        else current->updateModel(response);
        if (block) block(current->collection(), nullptr);
    };
    auto failure = [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
        ZTR_LOG(DEBUG, "Error: %@", Value(error));
        if (block) block(Value(), error);
    };

    auto manager = shared();
    auto service = std::dynamic_pointer_cast<ZTRDeepStoryService>(manager->service());
    if (service && page) {
        service->requestService(slug, page->first, page->second, std::move(success), std::move(failure));
    } else if (manager->service()) {
        manager->service()->requestService(slug, std::move(success), std::move(failure));
    } else {
        reportMissingService(std::move(block));
    }
}

void ZTRBaseDeepStoryManager::serializeModel(const Value&) { throw std::logic_error(kAbstractMessage); }

void ZTRBaseDeepStoryManager::updateModel(const Value&) { throw std::logic_error(kAbstractMessage); }

Value ZTRBaseDeepStoryManager::collectTrackingContext(const Value& response) {
    using Context = NSDictionary_ZTRAdobeAnalyticsContext;
    Value info = lenientFeedValue(response, "response.info");
    Value context = Context::inDepthCollectionListingContextWithCollectionSlug(
        lenientFeedValue(info, "collection.slug"), lenientFeedValue(info, "topic.slug"));
    context = Context::appendTopicContextWithTopicPrimaryId(context, lenientFeedValue(info, "topic.id"),
                                                           lenientFeedValue(info, "topic.name"),
                                                           lenientFeedValue(info, "collection.id"),
                                                           lenientFeedValue(info, "title"));
    return context.isDictionary() ? context : Value::dictionary();
}

void ZTRBaseDeepStoryManager::storeFirstPage(Value collection, const Value& response) {
    collection_ = std::move(collection);
    touchTimestamp();
    trackingContext_ = collectTrackingContext(response);
}

Value ZTRBaseDeepStoryManager::itemBase(const Value& item) {
    Value title = lenientFeedValue(item, "title");
    Value titleText = title.isString() || title.isNumber() ? title : Value("");
    Value entry = Value::dictionary();
    entry.set("title", Value(ZTRFontUtility::textFont("HelveticaNeue-Thin", 21, titleText)));
    entry.set("titleText", titleText);
    entry.set("slug", lenientFeedValue(item, "slug"));
    entry.set("typeName", lenientFeedValue(item, "typeName"));
    entry.set("permalink", ZTRStoryFields::permalinkOrDefault(lenientFeedValue(item, "permalink")));
    Value zone = lenientFeedValue(item, "datePublished.timezone");
    Value date = lenientFeedValue(item, "datePublished.date");
    std::string published;
    if (!isEmptyFeedValue(zone) && !isEmptyFeedValue(date))
        published = ZTRDateUtility::timestampForDate(date, zone, false).value_or("");
    entry.set("publishedDate", published);
    return entry;
}

Value ZTRBaseDeepStoryManager::quickViewMediaId(const Value& item) {
    Value quickView = lenientFeedValue(item, "quickView");
    Value files = lenientFeedValue(quickView, "files");
    Value data = lenientFeedValue(files, "data");
    Value mediaId = lenientFeedValue(data, "mpxPublicId");
    if (isEmptyFeedValue(quickView) || isEmptyFeedValue(files) || isEmptyFeedValue(data) || isEmptyFeedValue(mediaId))
        return {};
    return mediaId;
}

Value ZTRBaseDeepStoryManager::quickViewIs360(const Value& item) {
    if (lenientFeedValue(item, "typeName") != Value("content_video")) return {};
    Value data = lenientFeedValue(item, "quickView.files.data");
    if (isEmptyFeedValue(data)) return {};
    Value is360 = lenientFeedValue(data, "is360");
    return isEmptyFeedValue(is360) ? Value() : is360;
}
