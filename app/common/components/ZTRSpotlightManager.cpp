#include "common/components/ZTRSpotlightManager.h"

#include <mutex>
#include <optional>

#include "common/components/CSSearchableItem_SearchableContentItem.h"
#include "model_managers/ZTRVersionManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIDevice.h"

namespace {

using platform::Value;

struct Availability {
    std::mutex mutex;
    std::optional<bool> enabled;
};

Availability& availability() {
    static Availability* state = [] {
        auto* created = new Availability;
        platform::registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->enabled.reset();
        });
        return created;
    }();
    return *state;
}

bool probe() {
    if (ZTRVersionManager::compareNumerically(platform::UIDevice::currentDevice()->systemVersion(), "9.0") < 0)
        return false;
    struct Answer {
        platform::DispatchSemaphore done{0};
        platform::ErrorPtr error;
    };
    auto answer = std::make_shared<Answer>();
    platform::CSSearchableIndex::defaultSearchableIndex()->deleteSearchableItemsWithDomainIdentifiers(
        {ZTRSpotlightManager::kDummyDomain}, [answer](const platform::ErrorPtr& error) {
            answer->error = error;
            answer->done.signal();
        });
    answer->done.wait();
    return !answer->error;
}

}  // namespace

bool ZTRSpotlightManager::isIndexingEnabled() {
    auto& state = availability();
    std::lock_guard lock(state.mutex);
    if (!state.enabled) {
        state.enabled = probe();
        if (!*state.enabled) ZTR_LOG(WARNING, "Spotlight Search is supported in iOS 9.0+ and on modern devices.");
    }
    return *state.enabled;
}

void ZTRSpotlightManager::indexContentItems(const std::vector<ZTRSearchableContentItemPtr>& items,
                                            const std::string& type, Completion completion) {
    auto index = platform::CSSearchableIndex::defaultSearchableIndex();
    std::string domain = "ZTRNews-" + type;
    index->deleteSearchableItemsWithDomainIdentifiers(
        {domain}, [index, items, domain, completion](const platform::ErrorPtr& error) {
            if (error) {
                if (completion) completion(error);
                ZTR_LOG(ERROR, "%@", error);
                return;
            }
            // On the index's queue: waiting for the builders here keeps the main thread free.
            auto searchable = searchableItemsWithContent(items, domain);
            index->indexSearchableItems(std::move(searchable), [completion](const platform::ErrorPtr& error) {
                if (error) ZTR_LOG(ERROR, "%@", error);
                if (completion) completion(error);
            });
        });
}

void ZTRSpotlightManager::indexVisitedContentItem(const ZTRSearchableContentItemPtr& item, Completion completion) {
    if (!item) return;
    auto index = platform::CSSearchableIndex::defaultSearchableIndex();
    index->deleteSearchableItemsWithIdentifiers({item->uniqueIdentifier()}, [index, item, completion](
                                                                                const platform::ErrorPtr& error) {
        if (error) {
            if (completion) completion(error);
            ZTR_LOG(ERROR, "%@", error);
            return;
        }
        CSSearchableItem_SearchableContentItem::searchableItemWithSearchableContentItem(
            item, kVisitedContentDomain, [index, item, completion](const platform::CSSearchableItemPtr& searchable) {
                if (searchable) {
                    index->indexSearchableItems({searchable}, [completion](const platform::ErrorPtr& error) {
                        if (error) ZTR_LOG(ERROR, "%@", error);
                        if (completion) completion(error);
                    });
                    return;
                }
                auto failure = std::make_shared<platform::Error>(
                    platform::Bundle::main().bundleIdentifier(), kBuildFailedErrorCode,
                    Value::dictionary({{"description", "Failed to build CSSearchableItem from Content Item."},
                                       {"contentItem", Value(item)}}));
                if (completion) completion(failure);
                ZTR_LOG(ERROR, "%@", failure);
            });
    });
}

std::vector<platform::CSSearchableItemPtr> ZTRSpotlightManager::searchableItemsWithContent(
    const std::vector<ZTRSearchableContentItemPtr>& items, const std::string& domain) {
    // The builders finish on the main queue: waiting for them there would never end.
    if (platform::isMainThread()) {
        ZTR_LOG(ERROR, "searchable items are never built while the main thread waits");
        return {};
    }
    struct Collected {
        std::mutex mutex;
        std::vector<platform::CSSearchableItemPtr> items;
    };
    auto collected = std::make_shared<Collected>();
    platform::DispatchGroup group;
    for (const auto& item : items) {
        group.enter();
        CSSearchableItem_SearchableContentItem::searchableItemWithSearchableContentItem(
            item, domain, [collected, group, item](const platform::CSSearchableItemPtr& searchable) mutable {
                if (searchable) {
                    std::lock_guard lock(collected->mutex);
                    collected->items.push_back(searchable);
                } else {
                    ZTR_LOG(WARNING, "Failed to build CSSearchableItem from Content Item: %@",
                            item ? Value(item) : Value());
                }
                group.leave();
            });
    }
    group.wait();
    std::lock_guard lock(collected->mutex);
    return collected->items;
}
