#pragma once

#include <memory>

namespace platform {
class CAGradientLayer;
}

// Gradient layers of the screens: new layers with two stops (locations 0
// and 1), top to bottom.
class ZTRColorUtility {
public:
    // White to black.
    static std::shared_ptr<platform::CAGradientLayer> blackGradient();
    // RGB 120, 135, 150 to RGB 57, 79, 96.
    static std::shared_ptr<platform::CAGradientLayer> blueGradient();
};
