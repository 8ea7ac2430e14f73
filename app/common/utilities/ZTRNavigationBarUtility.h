#pragma once

#include <memory>
#include <string>

namespace platform {
class UIImage;
class UINavigationBar;
}  // namespace platform

// The title images of the screens' navigation bars and the bars' look.
class ZTRNavigationBarUtility {
public:
    // The bar colour of a light bar: it takes the black title image; every
    // other value takes the white one.
    static constexpr long kLightBarColor = 1;
    // Where the title image sits: x, and the gap under it.
    static constexpr double kTitleImageX = 26;
    static constexpr double kTitleImageBottomGap = 5;

    // barTranslucent:navigationBar: empty background and shadow images, the
    // translucency of the flag, the default style.
    static void barTranslucent(bool translucent, const std::shared_ptr<platform::UINavigationBar>& bar);
    // barImage:navigationBar: removes the bar's plain image views, then adds
    // one for the image (none for nullptr).
    static void barImage(const std::shared_ptr<platform::UIImage>& image,
                         const std::shared_ptr<platform::UINavigationBar>& bar);
    // barColor:newsType:doorType:navigationBar: the title image of a screen.
    // Unknown news types and doors are logged and leave the bar as it is.
    static void barColor(long barColor, const std::string& newsType, const std::string& doorType,
                         const std::shared_ptr<platform::UINavigationBar>& bar);
    // The image name barColor picks; empty when the keys are unknown.
    static std::string titleImageName(long barColor, const std::string& newsType, const std::string& doorType);
};
