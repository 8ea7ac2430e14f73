#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {
class CAGradientLayer;
class UIColor;
class UIImage;
class UIImageView;
class UIScrollView;
class UIView;
}  // namespace platform

// Content-type icons, the fading masks of the deep-story screens, and the
// blurred backgrounds behind pictures.
class ZTRImageUtility {
public:
    // The blur of the backgrounds (radius, tint alpha, saturation delta).
    static constexpr double kBlurRadius = 14;
    static constexpr double kBlurTintAlpha = 0.7;
    static constexpr double kBlurSaturationDeltaFactor = 1.4;

    // createTopMaskWithSize:startFadeAt:endAt:topColor:botColor: the top
    // colour down to `start`, fading to the bottom colour by `end`.
    static std::shared_ptr<platform::CAGradientLayer> createTopMaskWithSize(
        platform::CGSize size, double startFadeAt, double endAt, const std::shared_ptr<platform::UIColor>& topColor,
        const std::shared_ptr<platform::UIColor>& botColor);
    // iconForContentType: the 70x70 icon of a content type; nullptr (logged) for another type.
    static std::shared_ptr<platform::UIImage> iconForContentType(const std::string& type);
    // parallaxScrollViewInView:withImageView: a non-interactive scroll view
    // over the host view with the sharp picture and its blurred copy (at
    // alpha 0) on top of each other; nullptr without a host, image view or image.
    static std::shared_ptr<platform::UIScrollView> parallaxScrollViewInView(
        const std::shared_ptr<platform::UIView>& view, const std::shared_ptr<platform::UIImageView>& imageView);
    // parallaxScrollViewInView:withImagePath: the same for an address; the
    // scroll view comes back at once and gets its image views when the
    // picture has been read (only http and https addresses are read).
    static std::shared_ptr<platform::UIScrollView> parallaxScrollViewInView(
        const std::shared_ptr<platform::UIView>& view, const std::string& imagePath);

    // The blurred copy of an image.
    static std::shared_ptr<platform::UIImage> blurredImage(const std::shared_ptr<platform::UIImage>& image);

    // createBlurredImageView: kept for callers of the old blur; leaves the image view as it is.
    void createBlurredImageView(const std::shared_ptr<platform::UIImageView>& imageView) const;
};
