#pragma once

#include <memory>
#include <string>

#include "model_managers/ZTRSearchBaseManager.h"

// Search results of the iPhone: per result its title (HelveticaNeue-Light
// 21), medium picture, date and topic line with the first eight characters
// in the system red, and the media id of a video or of an article's
// related video.
class ZTRSearchManager : public ZTRSearchBaseManager {
public:
    static std::shared_ptr<ZTRSearchManager> sharedManager();
    // loadModel:limit:withBlock: (the request text of requestString).
    static void loadModel(const Type& type, unsigned long limit, Block block);

    ZTRSearchManager() = default;

    std::string className() const override { return "ZTRSearchManager"; }

protected:
    platform::Value buildResult(const platform::Value& result) const override;
};
