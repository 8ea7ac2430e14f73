#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/components/ZTRSearchableContentItem.h"
#include "platform/kits/SpotlightIndexKit.h"

// Builds the index's item for a content item: its identifier, the domain,
// an image attribute set with title, description, the fetched thumbnail and,
// for visited content, an end date 60 days on.
struct CSSearchableItem_SearchableContentItem {
    static constexpr double kVisitedLifetime = 5184000;  // 60 days

    // Asynchronous; the block always runs on the main queue.
    static void searchableItemWithSearchableContentItem(
        const ZTRSearchableContentItemPtr& item, const std::string& domain,
        std::function<void(const platform::CSSearchableItemPtr& searchableItem)> completion);
};
