#pragma once

#include <cstddef>
#include <memory>

#include "model_managers/ZTRBaseTopicManager.h"

// The iPad topic door: the section's main stories and editorial picks as two
// lists of display rows. The build runs under the feed-error guard and each
// row under its own guard.
class ZTRTopicManager_iPad : public ZTRBaseTopicManager {
public:
    static std::shared_ptr<ZTRTopicManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRTopicManager_iPad() = default;

    // The whole serializedLists(): {"main": rows, "editorial": rows}.
    platform::Value assetList() const override;
    // A feed without a promo label clears the promo, as on the iPhone.
    void serializeModel(const platform::Value& response) override;
    void fillNodes(const platform::Value& row, const platform::Value& data, std::size_t index) const;

    std::string className() const override { return "ZTRTopicManager_iPad"; }
};
