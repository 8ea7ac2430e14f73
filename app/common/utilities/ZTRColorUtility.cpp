#include "common/utilities/ZTRColorUtility.h"

#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"

namespace {

std::shared_ptr<platform::CAGradientLayer> gradient(platform::UIColorPtr first, platform::UIColorPtr second) {
    auto layer = platform::CAGradientLayer::layer();
    layer->colors = {std::move(first), std::move(second)};
    layer->locations = {0, 1};
    return layer;
}

platform::UIColorPtr rgb(double red, double green, double blue) {
    return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

}  // namespace

std::shared_ptr<platform::CAGradientLayer> ZTRColorUtility::blackGradient() {
    return gradient(platform::UIColor::whiteColor(), platform::UIColor::blackColor());
}

std::shared_ptr<platform::CAGradientLayer> ZTRColorUtility::blueGradient() {
    return gradient(rgb(120, 135, 150), rgb(57, 79, 96));
}
