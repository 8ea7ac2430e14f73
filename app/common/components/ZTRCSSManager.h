#pragma once

#include <memory>
#include <string>

#include "model_managers/ZTRModelManager.h"
#include "platform/foundation/Value.h"

// Downloads the article pages' style sheet into Documents/AssetFolder/main.apps.css.
class ZTRCSSManager : public ZTRModelManager {
public:
    static constexpr const char* kAssetFolder = "AssetFolder";

    static std::shared_ptr<ZTRCSSManager> sharedManager();
    ZTRCSSManager();

    // Asks for the type "assetCSS" (whatever `type` holds) and stores the answer.
    void updateCSSFile();
    // Stores the bytes atomically when they are valid UTF-8; anything else
    // leaves the stored style sheet as it is.
    void writeFile(const platform::Value& data);
    // Does nothing.
    void loadCSSFile() {}

    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }

    // Documents/AssetFolder/main.apps.css
    static std::string styleSheetPath();

private:
    std::string type_ = "assetCSS";
};
