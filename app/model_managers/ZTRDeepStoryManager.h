#pragma once

#include <memory>

#include "model_managers/ZTRBaseDeepStoryManager.h"

// The iPhone deep-story screen's manager: "title", "titleText",
// "permalink", "promoImagePath" and the list "items".
class ZTRDeepStoryManager : public ZTRBaseDeepStoryManager {
public:
    static std::shared_ptr<ZTRDeepStoryManager> sharedManager();
    static void loadModel(const Type& slug, Block block);
    static void loadModel(const Type& slug, unsigned long start, unsigned long limit, Block block);

    void serializeModel(const platform::Value& response) override;
    // Appends the items of a further page to "items".
    void updateModel(const platform::Value& response) override;
    // The item dictionaries of a list of feed items, in order.
    platform::Value populateAssetModel(const platform::Value& items) const;

    std::string className() const override { return "ZTRDeepStoryManager"; }
};
