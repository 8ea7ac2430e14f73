#include "common/components/CSSearchableItem_SearchableContentItem.h"

#include "common/components/ZTRSpotlightManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPImageLoader.h"

namespace {

// The thumbnails' fetches (completions on the main queue): the items of one
// feed often share a picture, which is then asked for once.
std::shared_ptr<platform::HTTPImageLoader> thumbnailLoader() {
    static platform::SharedInstance<platform::HTTPImageLoader> instance;
    return instance.get();
}

}  // namespace

void CSSearchableItem_SearchableContentItem::searchableItemWithSearchableContentItem(
    const ZTRSearchableContentItemPtr& item, const std::string& domain,
    std::function<void(const platform::CSSearchableItemPtr&)> completion) {
    if (!item) {
        platform::DispatchQueue::main()->async([completion = std::move(completion)] {
            if (completion) completion(nullptr);
        });
        return;
    }
    auto attributes = std::make_shared<platform::CSSearchableItemAttributeSet>(platform::kUTTypeImage);
    attributes->setTitle(item->title());
    attributes->setContentDescription(item->description());
    if (domain == ZTRSpotlightManager::kVisitedContentDomain)
        attributes->setEndDate(platform::Date{platform::clock().now() + kVisitedLifetime});

    auto finish = [identifier = item->uniqueIdentifier(), domain, attributes, completion = std::move(completion)] {
        if (completion) completion(std::make_shared<platform::CSSearchableItem>(identifier, domain, attributes));
    };
    if (!item->thumbnailURL()) {
        platform::DispatchQueue::main()->async(std::move(finish));
        return;
    }
    thumbnailLoader()->loadData(item->thumbnailURL()->absoluteString(),
                                [attributes, finish = std::move(finish)](const platform::HTTPResponsePtr&,
                                                                         const std::string& data,
                                                                         const platform::ErrorPtr& error) {
                                    // A failed fetch only leaves the item without a thumbnail.
                                    if (!error) attributes->setThumbnailData(data);
                                    finish();
                                });
}
