#pragma once

#include <memory>

#include "platform/ui/UIImage.h"

struct UIImage_QOLMCC {
    // A new fully transparent 1 x 1-point image at the screen's scale.
    static std::shared_ptr<platform::UIImage> emptyImageForBorders();
};
