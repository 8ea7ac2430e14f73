#pragma once

#include <cstddef>
#include <memory>

#include "model_managers/ZTRBaseTopicManager.h"

// The iPhone topic door: the section's main stories with the editorial picks
// inserted at rows 3, 6, 9, 12, 15 and 18, as one list of display rows.
class ZTRTopicManager : public ZTRBaseTopicManager {
public:
    static std::shared_ptr<ZTRTopicManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRTopicManager() = default;

    // serializedLists()["main"].
    platform::Value assetList() const override;
    // Builds the merged list under the feed-error guard. A feed without a
    // promo label clears the promo, so one section's promo never shows on
    // another section's door.
    void serializeModel(const platform::Value& response) override;
    void fillNodes(const platform::Value& row, const platform::Value& data, std::size_t index) const;

    std::string className() const override { return "ZTRTopicManager"; }
};
