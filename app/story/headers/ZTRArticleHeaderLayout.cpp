/*
 * Computes where a story header's picture, title block and play button go, and loads the picture.
 * The same geometry exists twice, as plain frames and as layout constraints; both take the picture
 * ratio and the iPad insets from the same sources, so a change to one form has to be mirrored in
 * the other. On iPad the layout is measured up from the header's bottom, on a phone down from its
 * top.
 */
#include "story/headers/ZTRArticleHeaderLayout.h"

#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

namespace {

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

platform::NSLayoutConstraintPtr headerPin(const std::shared_ptr<platform::UIView>& item, NSLayoutAttribute attribute,
                                          const std::shared_ptr<platform::UIView>& toItem,
                                          NSLayoutAttribute toAttribute, double multiplier = 1, double constant = 0) {
    return NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute,
                                                  multiplier, constant);
}

}  // namespace

double ZTRArticleHeaderLayout::imageRatio(Kind kind, bool pad) {
    return kind == Kind::Photo && !pad ? 0.75 : 0.5625;
}

ZTRArticleHeaderLayout::Frames ZTRArticleHeaderLayout::frames(Kind kind, bool pad, platform::CGSize size) {
    Frames f;
    const double w = size.width;
    const double imageHeight = w * imageRatio(kind, pad);
    if (pad) {
        // Works upward from the bottom edge. For an 800 x 700 header the picture is 450 high, so
        // its top is 700 - 43 - 450 = 207, and the title block is 207 + 23 = 230 high, overlapping
        // the picture by 23.
        double imageTop = size.height - kPadImageBottomInset - imageHeight;
        f.image = platform::CGRectMake(0, imageTop, w, imageHeight);
        f.titleView = platform::CGRectMake(0, 0, w, imageTop + kPadTitleOverlap);
        if (kind == Kind::Video) {
            // Offsets are taken from the picture's centre, then half the button's size is
            // subtracted to get its origin. In the 800 x 700 case the centre is (230, 453) and the
            // origin (85, 408).
            double cx = w / 2 + kPadPlayButtonOffsetX;
            double cy = f.image.midY() + kPadPlayButtonOffsetY;
            f.playButton = platform::CGRectMake(cx - kPadPlayButtonWidth / 2, cy - kPadPlayButtonHeight / 2,
                                                kPadPlayButtonWidth, kPadPlayButtonHeight);
        }
        return f;
    }
    f.image = platform::CGRectMake(0, 0, w, imageHeight);
    f.titleView = platform::CGRectMake(0, imageHeight, w, size.height - imageHeight);
    if (kind == Kind::Video) {
        // Centred on the seam between picture and title: at width 320 the picture is 180 high and
        // the button starts at (127.5, 147.5).
        f.playButton = platform::CGRectMake(w / 2 - kPhonePlayButtonSide / 2, imageHeight - kPhonePlayButtonSide / 2,
                                            kPhonePlayButtonSide, kPhonePlayButtonSide);
    }
    return f;
}

// Inverse of the phone branch of frames(): a 320 wide photo header with a 100 high title gives 240
// + 100 = 340, and frames() then leaves the title exactly 100.
double ZTRArticleHeaderLayout::phoneHeight(Kind kind, double width, double titleHeight) {
    return width * imageRatio(kind, false) + titleHeight;
}

std::vector<platform::NSLayoutConstraintPtr> ZTRArticleHeaderLayout::constraints(
    Kind kind, bool pad, const std::shared_ptr<platform::UIView>& view, const std::shared_ptr<platform::UIView>& image,
    const std::shared_ptr<platform::UIView>& title) {
    using A = NSLayoutAttribute;
    const double ratio = imageRatio(kind, pad);
    if (pad) {
        return {
            headerPin(title, A::Top, view, A::Top),
            headerPin(title, A::Leading, view, A::Leading),
            headerPin(title, A::Trailing, view, A::Trailing),
            headerPin(title, A::Bottom, image, A::Top, 1, kPadTitleOverlap),
            headerPin(image, A::Left, view, A::Left),
            headerPin(image, A::Right, view, A::Right),
            headerPin(image, A::Bottom, view, A::Bottom, 1, -kPadImageBottomInset),
            headerPin(image, A::Height, image, A::Width, ratio),
        };
    }
    // The title is pinned to both the picture's bottom and the view's bottom, so the title's
    // height determines the header's height. The constraints are only returned; the caller has to
    // activate them.
    return {
        headerPin(image, A::Top, view, A::Top),
        headerPin(image, A::Left, view, A::Left),
        headerPin(image, A::Right, view, A::Right),
        headerPin(image, A::Height, image, A::Width, ratio),
        headerPin(title, A::Top, image, A::Bottom),
        headerPin(title, A::Left, view, A::Left),
        headerPin(title, A::Right, view, A::Right),
        headerPin(title, A::Bottom, view, A::Bottom),
    };
}

bool ZTRArticleHeaderLayout::loadImage(const std::shared_ptr<platform::UIImageView>& imageView,
                                       const std::string& url, std::function<void(bool shown)> finished) {
    if (!imageView) return false;
    if (!platform::ImageLoader::isLoadableURL(url)) {
        // Cancelling comes before clearing so that an earlier download does not fill the view
        // again later. The callback is not run on this path; the false result is the only signal.
        imageView->cancelImageDownload();
        imageView->setImage(nullptr);
        return false;
    }
    // The callback holds the view weakly, so a pending load does not keep it alive. If the view is
    // gone when an image arrives, `finished` is not called, whereas the error path calls it
    // regardless.
    std::weak_ptr<platform::UIImageView> weak = imageView;
    auto onImage = [weak, finished](std::shared_ptr<platform::UIImage> image) {
        auto view = weak.lock();
        if (!view) return;
        view->setImage(image);
        if (finished) finished(image != nullptr);
    };
    auto onError = [finished](platform::ErrorPtr) {
        if (finished) finished(false);
    };
    imageView->setImageWithURL(url, nullptr, onImage, onError);
    return true;
}
