#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/components/ZTRSearchableContentItem.h"
#include "platform/foundation/Error.h"
#include "platform/kits/SpotlightIndexKit.h"

// Puts the app's stories into the device's search index: a feed's items as
// a whole ("ZTRNews-<type>", replaced on every indexing) and every story the
// reader opened ("ZTRNews-visited-content", each expiring after 60 days).
// The index answers on its own queue; item builders complete on the main
// queue, so the index's answers may wait for them but the main thread never does.
class ZTRSpotlightManager {
public:
    using Completion = std::function<void(const platform::ErrorPtr& error)>;

    static constexpr const char* kVisitedContentDomain = "ZTRNews-visited-content";
    static constexpr const char* kDummyDomain = "ZTRNews-dummy-domain";
    // Code of the error of a visited item that could not be built.
    static constexpr long long kBuildFailedErrorCode = -102;

    // Whether indexing works here, decided once per process (system 9.0 or
    // later, and a probe deletion that succeeds). Blocks until the probe answers.
    static bool isIndexingEnabled();
    // Replaces the domain "ZTRNews-<type>" with these items.
    static void indexContentItems(const std::vector<ZTRSearchableContentItemPtr>& items, const std::string& type,
                                  Completion completion);
    // Deletes the story's entry and indexes it again in the visited domain.
    static void indexVisitedContentItem(const ZTRSearchableContentItemPtr& item, Completion completion);
    // Builds every item and waits until all are built, in the order they
    // finished. Never on the main thread: there it logs an error and answers nothing.
    static std::vector<platform::CSSearchableItemPtr> searchableItemsWithContent(
        const std::vector<ZTRSearchableContentItemPtr>& items, const std::string& domain);
};
