#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model_managers/ZTRModelManager.h"

// Loads the sponsorship feed that tells the launch screen whether its
// sponsor ad is due.
class AdModalManager : public ZTRModelManager {
public:
    // The feed's info dictionary ("response" -> "info"), or (none, the error).
    using InfoBlock = std::function<void(const platform::Value& info, const platform::ErrorPtr& error)>;

    // loadModel:withBlock: asks the sponsorship service for the type (the
    // launch screen's "sponseredAd"); the block runs on the main queue, and a
    // nil block is not called.
    static void loadModel(const Type& type, InfoBlock block);

    std::string className() const override { return "AdModalManager"; }
};
