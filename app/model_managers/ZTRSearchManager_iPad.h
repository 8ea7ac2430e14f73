#pragma once

#include <memory>
#include <string>

#include "model_managers/ZTRSearchBaseManager.h"

// Search results of the iPad: title and description as styled and plain
// texts, both portrait and landscape medium pictures, and a date and topic
// line (first eight characters in the app's red) that ends with the type's
// icon and word for videos and galleries.
class ZTRSearchManager_iPad : public ZTRSearchBaseManager {
public:
    static std::shared_ptr<ZTRSearchManager_iPad> sharedManager();
    // loadModel:limit:withBlock: (the request text of requestString).
    static void loadModel(const Type& type, unsigned long limit, Block block);

    ZTRSearchManager_iPad() = default;

    std::string className() const override { return "ZTRSearchManager_iPad"; }

protected:
    platform::Value buildResult(const platform::Value& result) const override;
};
