#pragma once

#include <memory>

#include "model_managers/ZTRBaseInDepthManager.h"

// The iPhone in-depth list: one row per collection of in-depth coverage, with
// its story count (capped at 999) and its upper-cased update date.
class ZTRInDepthManager : public ZTRBaseInDepthManager {
public:
    static std::shared_ptr<ZTRInDepthManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRInDepthManager() = default;

    // Builds {"main": rows, "info": {"slug": response.info.collection.slug}}.
    // Never fails: values of the wrong kind read as missing.
    void serializeModel(const platform::Value& response) override;

    // The row of one collection, in the iPhone or iPad variant.
    static platform::Value rowForCollection(const platform::Value& item, bool pad);

    std::string className() const override { return "ZTRInDepthManager"; }
};
