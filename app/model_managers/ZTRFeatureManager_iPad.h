#pragma once

#include <cstddef>
#include <memory>

#include "model_managers/ZTRBaseFeatureManager.h"

// The iPad feature door: the main stories and the editorial picks as two
// lists of display rows; the shows are not read. Each row is filled under
// its own guard, so a malformed item stays in its list with its guarded
// keys empty.
class ZTRFeatureManager_iPad : public ZTRBaseFeatureManager {
public:
    static std::shared_ptr<ZTRFeatureManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRFeatureManager_iPad() = default;

    // The whole serializedLists(): {"main": rows, "editorial": rows}.
    platform::Value assetList() const override;
    // Never fails: a main or editorial value that is not a list counts as no items.
    void serializeModel(const platform::Value& response) override;
    void fillNodes(const platform::Value& row, const platform::Value& data, std::size_t index) const;

    std::string className() const override { return "ZTRFeatureManager_iPad"; }
};
