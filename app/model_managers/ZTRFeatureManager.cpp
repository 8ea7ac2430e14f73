#include "model_managers/ZTRFeatureManager.h"

#include <vector>

#include "model_managers/ZTRFeatureRowBuilder.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "services/ZTRFeatureService.h"

using platform::Value;

namespace {

// Where the first six editorial picks go, into the list as it stands.
const std::vector<std::size_t>& featureEditorialPositions() {
    static const std::vector<std::size_t> positions = {3, 7, 10, 14, 17, 21};
    return positions;
}

// One row per usable show entry: it needs a media id and a slug that is not
// JSON null (a missing slug is fine: the row then has none).
void appendFeatureShowRows(const Value& list, const Value& shows) {
    if (shows.isNone()) return;
    for (const auto& [name, entry] : shows.dictRef()) {
        if (!entry.isDictionary() || !ZTRListRowBuilder::isPresent(entry["mpxPublicId"]) || entry["slug"].isNull()) {
            ZTR_LOG(WARNING, "Malformed content_show item: %@", entry);
            continue;
        }
        Value row = Value::dictionary({{"typeName", "content_show"}, {"topic", Value(name)}});
        row.set("title", entry["title"]);
        row.set("slug", entry["slug"]);
        row.set("showMpxPublicId", entry["mpxPublicId"]);
        list.push(row);
    }
}

}  // namespace

std::shared_ptr<ZTRFeatureManager> ZTRFeatureManager::sharedManager() {
    static platform::SharedInstance<ZTRFeatureManager> instance;
    return instance.get();
}

void ZTRFeatureManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRFeatureManager>(type, std::move(block));
}

Value ZTRFeatureManager::assetList() const { return serializedLists()["main"]; }

void ZTRFeatureManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        ZTRBaseListManager::serializeModel(response);
        Value main = ZTRFeatureService::getMainContentWithRawContent(response);
        Value editorial = ZTRFeatureService::getEditorialContentWithRawContent(response);
        // A shows value that is not a dictionary is a malformed feed.
        Value shows = ZTRListRowBuilder::requireDictionary(ZTRFeatureService::getShowsContentWithRawContent(response));
        Value list = ZTRFeatureRowBuilder::mergedPhoneList(
            main, editorial, featureEditorialPositions(),
            [this](const Value& row, const Value& data, std::size_t index) { fillNodes(row, data, index); },
            shows.isDictionary() ? shows.count() : 0);
        appendFeatureShowRows(list, shows);
        setSerializedLists(Value::dictionary({{"main", list}}));
        touchTimestamp();
        setTrackingContext(ZTRBaseFeatureManager::collectTrackingContext(response));
    });
}

void ZTRFeatureManager::fillNodes(const Value& row, const Value& data, std::size_t index) const {
    ZTRFeatureRowBuilder::fillPhoneRow(row, data.at(index), ZTRFeatureRowBuilder::Door::Feature);
}

std::shared_ptr<platform::UIImage> ZTRFeatureManager::imageWithImage(const std::shared_ptr<platform::UIImage>& image,
                                                                      platform::CGSize size) {
    return platform::UIImage::imageWithSize(size, platform::UIScreen::mainScreen()->scale(),
                                            image ? "draw " + image->displayName() : std::string());
}
