/*
 * Draws a single clear point and returns it as an image, which the stepper uses as its background.
 */
#include "UIImage_QOLMCC.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/UIGraphics.h"

std::shared_ptr<platform::UIImage> UIImage_QOLMCC::emptyImageForBorders() {
    platform::UIGraphicsBeginImageContextWithOptions(platform::CGSizeMake(1, 1), false, 0);
    if (auto context = platform::UIGraphicsGetCurrentContext()) context->setFillColor(platform::UIColor::clearColor());
    platform::UIRectFill(platform::CGRectMake(0, 0, 1, 1));
    // The image has to be taken while the context is still current.
    auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
    platform::UIGraphicsEndImageContext();
    return image;
}
