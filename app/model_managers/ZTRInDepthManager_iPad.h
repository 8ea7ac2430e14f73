#pragma once

#include <memory>

#include "model_managers/ZTRBaseInDepthManager.h"

// The iPad in-depth screen: one row per collection, with a promotional image
// and a very large title; no information list.
class ZTRInDepthManager_iPad : public ZTRBaseInDepthManager {
public:
    static std::shared_ptr<ZTRInDepthManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRInDepthManager_iPad() = default;

    // Builds {"main": rows}. Never fails: values of the wrong kind read as missing.
    void serializeModel(const platform::Value& response) override;

    std::string className() const override { return "ZTRInDepthManager_iPad"; }
};
