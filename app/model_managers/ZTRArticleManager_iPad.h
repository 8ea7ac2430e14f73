#pragma once

#include <memory>

#include "model_managers/ZTRBaseArticleManager.h"

// The iPad article screen's manager: the same load as the iPhone's, with
// the iPad display dictionary (a subtitle line, both images large, the
// collection count as a number, no "is360" and no "titleText").
class ZTRArticleManager_iPad : public ZTRBaseArticleManager {
public:
    static std::shared_ptr<ZTRArticleManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);
    void serializeModel(const platform::Value& response) override;

    std::string className() const override { return "ZTRArticleManager_iPad"; }
};
