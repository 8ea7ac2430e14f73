#pragma once

#include <memory>

#include "model_managers/ZTRBaseDeepStoryManager.h"

// The iPad deep-story screen's manager: "info" (one dictionary of title,
// permalink and the two promo images) and one item list per section of the
// feed ("latest", "highlights", ...).
class ZTRDeepStoryManager_iPad : public ZTRBaseDeepStoryManager {
public:
    static std::shared_ptr<ZTRDeepStoryManager_iPad> sharedManager();
    static void loadModel(const Type& slug, Block block);
    static void loadModel(const Type& slug, unsigned long start, unsigned long limit, Block block);

    void serializeModel(const platform::Value& response) override;
    // Appends a further page's "latest" items; other sections are ignored.
    void updateModel(const platform::Value& response) override;
    // The item dictionaries of one section, in order.
    platform::Value parseJsonResponseToArray(const platform::Value& items) const;

    std::string className() const override { return "ZTRDeepStoryManager_iPad"; }
};
