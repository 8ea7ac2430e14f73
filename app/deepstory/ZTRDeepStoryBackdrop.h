#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
class CAGradientLayer;
class UIImageView;
class UIScrollView;
class UIView;
}  // namespace platform

// The picture behind a deep story's list: a sharp and a blurred copy of the
// collection's promo image in a scroll view below the list, darkened by
// gradient layers. As the list scrolls the picture moves up by at most
// 30 points and the blurred copy fades in over the sharp one.
//
// Each deep-story screen owns one and calls its steps at the moments its
// own methods of the same names run: createBackgroundView and
// createShadowLayers once the view has loaded, createBackgroundImageView
// once the first page has come, scrollViewDidScroll from the list's
// delegate. The phone form also has a top veil and moves the wider picture
// 150 points left; the pad form has a black scroll view, a black veil over
// the picture and resizes with the screen.
class ZTRDeepStoryBackdrop : public platform::Object {
public:
    enum class Form { Phone, Pad };

    // How far the picture moves, and by how much less than the root view's
    // height the list must scroll to move it that far.
    static constexpr double kParallaxDistance = 30;
    static constexpr double kScrollRangeInset = 300;
    // The phone's picture is wider than the screen and starts this far in.
    static constexpr double kPhoneExtraWidth = 300;
    static constexpr double kPhoneOffsetX = 150;
    // The most bytes a promo picture may have; a larger answer shows none.
    static constexpr std::size_t kMaxImageBytes = 8 * 1024 * 1024;
    // UIViewAutoresizingFlexibleWidth.
    static constexpr unsigned kFlexibleWidth = 1u << 1;

    explicit ZTRDeepStoryBackdrop(Form form);

    Form form() const { return form_; }

    // The scroll view over the root view's frame, taking no touches,
    // inserted into the root view just below the list.
    void createBackgroundView(const std::shared_ptr<platform::UIView>& rootView,
                              const std::shared_ptr<platform::UIView>& listView);
    // The gradients in the root view's layer, below the list's layer: on the
    // phone a 20 % black veil over the top (`topContentInset` is the table's
    // top content inset) and a fade to black from 150 points down; on the
    // pad only the fade to black, from 350 points down.
    void createShadowLayers(const std::shared_ptr<platform::UIView>& rootView,
                            const std::shared_ptr<platform::UIView>& listView, double topContentInset);
    void createTopShadow(const std::shared_ptr<platform::UIView>& rootView,
                         const std::shared_ptr<platform::UIView>& listView, double topContentInset);
    void createBottomShadow(const std::shared_ptr<platform::UIView>& rootView,
                            const std::shared_ptr<platform::UIView>& listView);

    // Reads the picture at `imagePath` (the phone: the collection's
    // "promoImagePath", whatever it holds; the pad: the info's "promoImage_L",
    // only when it is a non-empty text) on the background global queue, then
    // on the main queue fills the scroll view with the sharp and the blurred
    // copy (and on the pad the veil). A picture that cannot be had (not an
    // http or https address, "NO", no answer, too large, not an image)
    // leaves the image views empty. `holder` (the screen) is kept until the
    // views are in.
    void createBackgroundImageView(const platform::Value& imagePath,
                                   std::shared_ptr<const void> holder = nullptr);

    // The parallax for the list's vertical offset: r = offset ÷ (root
    // height − 300), held within 0 and 1 (0 for a root at most 300 high).
    void scrollViewDidScroll(const std::shared_ptr<platform::UIScrollView>& listView);
    // r for an offset and a root view height.
    static double scrollRatio(double offsetY, double rootHeight);

    const std::shared_ptr<platform::UIScrollView>& backgroundScrollView() const { return backgroundScrollView_; }
    const std::shared_ptr<platform::UIImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<platform::UIImageView>& blurredBackgroundImageView() const {
        return blurredBackgroundImageView_;
    }
    const std::shared_ptr<platform::CAGradientLayer>& topShadowLayer() const { return topShadowLayer_; }
    const std::shared_ptr<platform::CAGradientLayer>& bottomShadowLayer() const { return bottomShadowLayer_; }
    const std::shared_ptr<platform::UIView>& screenView() const { return screenView_; }
    // The pad's picture address as it was asked for.
    const platform::Value& promoImagePath() const { return promoImagePath_; }

    std::string className() const override { return "ZTRDeepStoryBackdrop"; }

private:
    void fillScrollView(const std::optional<std::string>& bytes);

    Form form_;
    std::weak_ptr<platform::UIView> rootView_;
    std::shared_ptr<platform::UIScrollView> backgroundScrollView_;
    std::shared_ptr<platform::UIImageView> backgroundImageView_;
    std::shared_ptr<platform::UIImageView> blurredBackgroundImageView_;
    std::shared_ptr<platform::CAGradientLayer> topShadowLayer_;
    std::shared_ptr<platform::CAGradientLayer> bottomShadowLayer_;
    std::shared_ptr<platform::UIView> screenView_;
    platform::Value promoImagePath_;
};
