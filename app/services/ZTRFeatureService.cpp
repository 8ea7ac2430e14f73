#include "services/ZTRFeatureService.h"

#include <optional>
#include <vector>

#include "common/components/ZTRSearchableContentItem.h"
#include "common/components/ZTRSpotlightManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

namespace {

using platform::Value;

// The last indexing time of the latest door: one for the whole process.
std::optional<double>& lastLatestIndexing() {
    static std::optional<double>* time = [] {
        auto* created = new std::optional<double>;
        platform::registerSingletonReset([created] { created->reset(); });
        return created;
    }();
    return *time;
}

Value envelope(const Value& response) {
    Value inner = response.isDictionary() ? response["response"] : Value();
    return inner.isDictionary() ? inner : Value();
}

Value featureMember(const Value& dictionary, const char* key) { return dictionary.isDictionary() ? dictionary[key] : Value(); }

void addItems(std::vector<std::shared_ptr<ZTRSearchableContentItem>>& items, const std::vector<Value>& entries,
              const char* partition) {
    for (const Value& entry : entries)
        if (auto item = ZTRSearchableContentItem::searchableContentItemWithRawSource(entry, std::string(partition)))
            items.push_back(std::move(item));
}

}  // namespace

std::shared_ptr<ZTRFeatureService> ZTRFeatureService::sharedService() {
    static platform::SharedInstance<ZTRFeatureService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::feature);
    return instance.get([&] { return std::make_shared<ZTRFeatureService>(url); });
}

ZTRFeatureService::ZTRFeatureService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRFeatureService::requestService(const Type& type, Success success, Failure failure) {
    bool latest = type == std::optional<std::string>("latest");
    // The session silences its callbacks when the service goes away, so `this` is alive when this runs.
    Success indexing = [this, latest, success = std::move(success)](const platform::HTTPTaskPtr& task,
                                                                    const Value& response) {
        if (!latest) {
            if (success) success(task, response);
            return;
        }
        // Indexed after the caller built its list, and only when the build took
        // the response: a feed the door refuses leaves the index as it was.
        bool rejected = false;
        {
            ResponseScope scope;
            if (success) success(task, response);
            rejected = scope.rejected();
        }
        if (!rejected) indexLatestWithResponseObject(response);
    };
    requestStep(type, std::move(indexing), std::move(failure));
}

void ZTRFeatureService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url = baseURLText() + typeText(type) + pagedQuery("19", "0");
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}

Value ZTRFeatureService::getMainContentWithRawContent(const Value& response) {
    return featureMember(featureMember(envelope(response), "data"), "main");
}

Value ZTRFeatureService::getEditorialContentWithRawContent(const Value& response) {
    return featureMember(featureMember(envelope(response), "data"), "editorial");
}

Value ZTRFeatureService::getShowsContentWithRawContent(const Value& response) {
    return featureMember(envelope(response), "shows");
}

void ZTRFeatureService::indexLatestWithResponseObject(const Value& response) {
    if (!ZTRSpotlightManager::isIndexingEnabled()) return;
    double now = platform::clock().now();
    auto& last = lastLatestIndexing();
    if (last && now < *last + kLatestIndexingInterval) return;
    // Kept even when the indexing below fails.
    last = now;

    std::vector<std::shared_ptr<ZTRSearchableContentItem>> items;
    Value main = getMainContentWithRawContent(response);
    if (main.isArray()) addItems(items, main.arrayRef(), "main");
    Value editorial = getEditorialContentWithRawContent(response);
    if (editorial.isArray()) addItems(items, editorial.arrayRef(), "editorial");
    Value shows = getShowsContentWithRawContent(response);
    if (shows.isDictionary()) addItems(items, shows.dictRef().values(), "shows");
    ZTRSpotlightManager::indexContentItems(items, "latest", nullptr);
}
