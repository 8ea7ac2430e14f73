#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/NSLayoutConstraint.h"

namespace platform {
class UIImageView;
class UIView;
}  // namespace platform

// The geometry the photo and video headers state as constraints, as plain
// arithmetic: no solver runs here, so the headers place their subviews with
// these frames, and the story screens ask them for the header's height.
struct ZTRArticleHeaderLayout {
    enum class Kind { Photo, Video };

    // Picture height over width: 4:3 for a phone's photo, else 16:9.
    static double imageRatio(Kind kind, bool pad);
    // On iPad the picture ends this far above the header's bottom, and the
    // title block reaches this far down over the picture.
    static constexpr double kPadImageBottomInset = 43;
    static constexpr double kPadTitleOverlap = 23;
    static constexpr double kPhonePlayButtonSide = 65;
    static constexpr double kPadPlayButtonWidth = 290;
    static constexpr double kPadPlayButtonHeight = 90;
    static constexpr double kPadPlayButtonOffsetX = -170;
    static constexpr double kPadPlayButtonOffsetY = 21;

    struct Frames {
        platform::CGRect image;
        platform::CGRect titleView;
        platform::CGRect playButton;  // zero for a photo header
    };
    // The frames in a header of the given size.
    static Frames frames(Kind kind, bool pad, platform::CGSize size);
    // A phone header's height: the picture plus the title block's own height.
    static double phoneHeight(Kind kind, double width, double titleHeight);

    // The header's constraint set between the view, its picture and its title block.
    static std::vector<platform::NSLayoutConstraintPtr> constraints(Kind kind, bool pad,
                                                                    const std::shared_ptr<platform::UIView>& view,
                                                                    const std::shared_ptr<platform::UIView>& image,
                                                                    const std::shared_ptr<platform::UIView>& title);

    // Loads a header picture: absolute http and https addresses only, through
    // the shared image loader (the HTTP client's loader); anything else,
    // or a failed load, leaves the picture empty. `finished` runs when a
    // started load ends, with whether the picture is in place. Returns
    // whether a load started.
    static bool loadImage(const std::shared_ptr<platform::UIImageView>& imageView, const std::string& url,
                          std::function<void(bool shown)> finished = {});
};
