#pragma once

// The device's searchable index (the system's search-index kit) as the app
// uses it: items with attribute sets, kept per domain, replaced by unique
// identifier, and deleted by identifier or by domain. Every operation
// answers later on the index's own serial queue, never on the main queue.
//
// The default index keeps its items in memory, records every call in the
// KitRecorder under "SpotlightIndex", and answers without an error unless a
// test asked for one.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The uniform type of image content.
inline constexpr const char* kUTTypeImage = "public.image";
// Error domain of the index.
inline constexpr const char* kCSIndexErrorDomain = "CSIndexErrorDomain";

// What a search result shows: title, description, thumbnail and an end date.
class CSSearchableItemAttributeSet : public Object {
public:
    explicit CSSearchableItemAttributeSet(std::string contentType) : contentType_(std::move(contentType)) {}
    const std::string& contentType() const { return contentType_; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::optional<std::string>& contentDescription() const { return contentDescription_; }
    void setContentDescription(std::optional<std::string> text) { contentDescription_ = std::move(text); }
    // Image bytes.
    const std::optional<std::string>& thumbnailData() const { return thumbnailData_; }
    void setThumbnailData(std::optional<std::string> data) { thumbnailData_ = std::move(data); }
    const std::optional<Date>& endDate() const { return endDate_; }
    void setEndDate(std::optional<Date> date) { endDate_ = date; }
    std::string className() const override { return "CSSearchableItemAttributeSet"; }

private:
    std::string contentType_;
    std::optional<std::string> title_;
    std::optional<std::string> contentDescription_;
    std::optional<std::string> thumbnailData_;
    std::optional<Date> endDate_;
};

class CSSearchableItem : public Object {
public:
    CSSearchableItem(std::string uniqueIdentifier, std::string domainIdentifier,
                     std::shared_ptr<CSSearchableItemAttributeSet> attributeSet)
        : uniqueIdentifier_(std::move(uniqueIdentifier)),
          domainIdentifier_(std::move(domainIdentifier)),
          attributeSet_(std::move(attributeSet)) {}
    const std::string& uniqueIdentifier() const { return uniqueIdentifier_; }
    const std::string& domainIdentifier() const { return domainIdentifier_; }
    const std::shared_ptr<CSSearchableItemAttributeSet>& attributeSet() const { return attributeSet_; }
    std::string className() const override { return "CSSearchableItem"; }

private:
    std::string uniqueIdentifier_;
    std::string domainIdentifier_;
    std::shared_ptr<CSSearchableItemAttributeSet> attributeSet_;
};

using CSSearchableItemPtr = std::shared_ptr<CSSearchableItem>;

class CSSearchableIndex : public std::enable_shared_from_this<CSSearchableIndex> {
public:
    using Completion = std::function<void(const ErrorPtr& error)>;

    CSSearchableIndex();
    virtual ~CSSearchableIndex() = default;
    CSSearchableIndex(const CSSearchableIndex&) = delete;
    CSSearchableIndex& operator=(const CSSearchableIndex&) = delete;

    static std::shared_ptr<CSSearchableIndex> defaultSearchableIndex();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setDefaultSearchableIndex(std::shared_ptr<CSSearchableIndex> index);

    // Adds the items, replacing those with the same unique identifier.
    virtual void indexSearchableItems(std::vector<CSSearchableItemPtr> items, Completion completion);
    virtual void deleteSearchableItemsWithIdentifiers(std::vector<std::string> identifiers, Completion completion);
    virtual void deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string> domains, Completion completion);

    // --- What the default index holds, and faults for tests ---
    // Every item, in the order they were indexed.
    std::vector<CSSearchableItemPtr> items() const;
    std::vector<CSSearchableItemPtr> itemsInDomain(const std::string& domain) const;
    // The next call of the operation (its name as recorded, e.g.
    // "deleteSearchableItemsWithDomainIdentifiers") answers this error and changes nothing.
    void failNext(const std::string& operation, ErrorPtr error);
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

private:
    // Runs the change on the index's queue and answers there.
    void perform(const std::string& operation, std::function<void()> change, Completion completion);

    std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::vector<CSSearchableItemPtr> items_;
    std::map<std::string, ErrorPtr> faults_;
};

}  // namespace platform
