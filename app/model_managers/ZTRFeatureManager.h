#pragma once

#include <cstddef>
#include <memory>

#include "model_managers/ZTRBaseFeatureManager.h"
#include "platform/ui/Geometry.h"

namespace platform {
class UIImage;
}

// The iPhone feature door: the main stories with the editorial picks
// inserted at rows 3, 7, 10, 14, 17 and 21 and the network's shows appended,
// as one list of display rows.
class ZTRFeatureManager : public ZTRBaseFeatureManager {
public:
    static std::shared_ptr<ZTRFeatureManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRFeatureManager() = default;

    // serializedLists()["main"].
    platform::Value assetList() const override;
    // Builds the merged list under the feed-error guard: a malformed item or
    // too short a main list shows "Feed Error" and stores nothing.
    void serializeModel(const platform::Value& response) override;
    // Fills the row from data[index] (a malformed item raises).
    void fillNodes(const platform::Value& row, const platform::Value& data, std::size_t index) const;
    // A copy of the image drawn into a new bitmap of that size at the screen's scale.
    static std::shared_ptr<platform::UIImage> imageWithImage(const std::shared_ptr<platform::UIImage>& image,
                                                             platform::CGSize size);

    std::string className() const override { return "ZTRFeatureManager"; }
};
