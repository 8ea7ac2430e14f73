#include "platform/kits/SpotlightIndexKit.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kSpotlightIndexKitName = "SpotlightIndex";

SharedInstance<CSSearchableIndex>& searchableIndexSlot() {
    static SharedInstance<CSSearchableIndex> slot;
    return slot;
}

Value textArray(const std::vector<std::string>& texts) {
    Value array = Value::array();
    for (const auto& text : texts) array.push(Value(text));
    return array;
}

}  // namespace

CSSearchableIndex::CSSearchableIndex() : queue_(DispatchQueue::serial("CSSearchableIndex")) {}

std::shared_ptr<CSSearchableIndex> CSSearchableIndex::defaultSearchableIndex() { return searchableIndexSlot().get(); }

void CSSearchableIndex::setDefaultSearchableIndex(std::shared_ptr<CSSearchableIndex> index) {
    searchableIndexSlot().set(std::move(index));
}

void CSSearchableIndex::perform(const std::string& operation, std::function<void()> change, Completion completion) {
    ErrorPtr fault;
    {
        std::lock_guard lock(mutex_);
        if (auto found = faults_.find(operation); found != faults_.end()) {
            fault = found->second;
            faults_.erase(found);
        }
    }
    // The index stays alive until its answer has run.
    queue_->async([self = shared_from_this(), fault, change = std::move(change), completion = std::move(completion)] {
        if (!fault) {
            std::lock_guard lock(self->mutex_);
            change();
        }
        if (completion) completion(fault);
    });
}

void CSSearchableIndex::indexSearchableItems(std::vector<CSSearchableItemPtr> items, Completion completion) {
    std::vector<std::string> identifiers;
    for (const auto& item : items) identifiers.push_back(item ? item->uniqueIdentifier() : std::string());
    KitRecorder::shared()->record(kSpotlightIndexKitName, "indexSearchableItems", {textArray(identifiers)});
    perform(
        "indexSearchableItems",
        [this, items = std::move(items)] {
            for (const auto& item : items) {
                if (!item) continue;
                std::erase_if(items_, [&](const CSSearchableItemPtr& kept) {
                    return kept->uniqueIdentifier() == item->uniqueIdentifier();
                });
                items_.push_back(item);
            }
        },
        std::move(completion));
}

void CSSearchableIndex::deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers,
                                                             Completion completion) {
    KitRecorder::shared()->record(kSpotlightIndexKitName, "deleteSearchableItemsWithIdentifiers", {textArray(identifiers)});
    perform(
        "deleteSearchableItemsWithIdentifiers",
        [this, identifiers = std::move(identifiers)] {
            std::erase_if(items_, [&](const CSSearchableItemPtr& kept) {
                return std::find(identifiers.begin(), identifiers.end(), kept->uniqueIdentifier()) != identifiers.end();
            });
        },
        std::move(completion));
}

void CSSearchableIndex::deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string> domains,
                                                                   Completion completion) {
    KitRecorder::shared()->record(kSpotlightIndexKitName, "deleteSearchableItemsWithDomainIdentifiers", {textArray(domains)});
    perform(
        "deleteSearchableItemsWithDomainIdentifiers",
        [this, domains = std::move(domains)] {
            std::erase_if(items_, [&](const CSSearchableItemPtr& kept) {
                return std::find(domains.begin(), domains.end(), kept->domainIdentifier()) != domains.end();
            });
        },
        std::move(completion));
}

std::vector<CSSearchableItemPtr> CSSearchableIndex::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::vector<CSSearchableItemPtr> CSSearchableIndex::itemsInDomain(const std::string& domain) const {
    std::lock_guard lock(mutex_);
    std::vector<CSSearchableItemPtr> result;
    for (const auto& item : items_)
        if (item->domainIdentifier() == domain) result.push_back(item);
    return result;
}

void CSSearchableIndex::failNext(const std::string& operation, ErrorPtr error) {
    std::lock_guard lock(mutex_);
    faults_[operation] = std::move(error);
}

}  // namespace platform
