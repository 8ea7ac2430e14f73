#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {
class AdNative;
class UIImage;
}  // namespace platform

// A native ad ready to show: its texts, its decoded image, and the kit's ad
// behind it (for impression and click tracking and its landing page).
class ZTRNativeAdItem : public platform::Object {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& sponsorName() const { return sponsorName_; }
    void setSponsorName(std::string name) { sponsorName_ = std::move(name); }
    const std::shared_ptr<platform::UIImage>& thumbnailImage() const { return thumbnailImage_; }
    void setThumbnailImage(std::shared_ptr<platform::UIImage> image) { thumbnailImage_ = std::move(image); }
    const std::shared_ptr<platform::AdNative>& flurryAdNative() const { return flurryAdNative_; }
    void setFlurryAdNative(std::shared_ptr<platform::AdNative> ad) { flurryAdNative_ = std::move(ad); }

    std::string className() const override { return "ZTRNativeAdItem"; }

private:
    std::string title_;
    std::string sponsorName_;
    std::shared_ptr<platform::UIImage> thumbnailImage_;
    std::shared_ptr<platform::AdNative> flurryAdNative_;
};
