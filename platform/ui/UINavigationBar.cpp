#include "platform/ui/UINavigationBar.h"

#include "platform/ui/UIImage.h"

namespace platform {

std::shared_ptr<UIImage> UINavigationBar::backgroundImageForBarMetrics(UIBarMetrics metrics) const {
    auto it = backgrounds_.find(metrics);
    return it == backgrounds_.end() ? nullptr : it->second;
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics) {
    if (image) backgrounds_[metrics] = std::move(image);
    else backgrounds_.erase(metrics);
}

}  // namespace platform
