/*
 * Shows one native ad as an image, a title, a sponsor line and a small badge, arranged by
 * layoutType_. build creates the subviews with their constraints and leaves them hidden;
 * updateAdInfo fills and reveals them, and showAdItem does so for an item while moving the ad's
 * tracking to this view. The geometry exists twice, as constraints in addLayoutConstraints and as
 * frames in layoutSubviews, and the two have to be changed together. Types 1 and 2 arrange the
 * contents; other types place only the container.
 */
#include "ads/native/ZTRNativeAdView.h"

#include <algorithm>

#include "ads/native/ZTRNativeAdItem.h"
#include "platform/foundation/Format.h"
#include "platform/kits/AdServingKit.h"
#include "platform/text/Font.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::CGRect;
using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;
using platform::UIColor;

namespace {

// Takes channels from 0 to 255 and scales them to the 0 to 1 that UIColor uses: 229 becomes about
// 0.898. The colour is opaque.
std::shared_ptr<UIColor> nativeAdViewRGB(double red, double green, double blue) {
    return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

// item.attribute = toItem.toAttribute + constant (no second item: = constant).
platform::NSLayoutConstraintPtr nativeAdViewPin(const std::shared_ptr<platform::UIView>& item,
                                                NSLayoutAttribute attribute,
                                                const std::shared_ptr<platform::UIView>& toItem,
                                                NSLayoutAttribute toAttribute, double constant) {
    return NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute, 1,
                                                  constant);
}

platform::NSLayoutConstraintPtr nativeAdViewSize(const std::shared_ptr<platform::UIView>& item,
                                                 NSLayoutAttribute attribute, double constant) {
    return nativeAdViewPin(item, attribute, nullptr, NSLayoutAttribute::NotAnAttribute, constant);
}

// A label's height for its width, with every line it needs.
double nativeAdViewLabelHeight(const platform::UILabel& label, double width) {
    // An empty label takes no height. Otherwise the width is raised to at least 1, and the height
    // limit of a million points leaves the text free to wrap into as many lines as it needs.
    if (label.text().empty()) return 0;
    return label.sizeThatFits({std::max(width, 1.0), 1e6}).height;
}

}  // namespace

std::shared_ptr<ZTRNativeAdView> ZTRNativeAdView::make(std::int32_t layoutType, CGRect frame) {
    auto view = std::make_shared<ZTRNativeAdView>(Token{}, layoutType, frame);
    // Runs after make_shared and not in the constructor, because addLayoutConstraints asks the
    // view for a shared pointer to itself.
    view->build();
    return view;
}

std::shared_ptr<ZTRNativeAdView> ZTRNativeAdView::make(CGRect frame) { return make(0, frame); }

std::shared_ptr<ZTRNativeAdView> ZTRNativeAdView::makeFromCoder() { return make(0, platform::CGRectZero); }

void ZTRNativeAdView::build() {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // In type 1 the container is inset by one point, so this colour shows around it as a thin
    // border.
    setBackgroundColor(nativeAdViewRGB(229, 229, 228));

    containerView_ = std::make_shared<platform::UIView>();
    containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);

    thumbnailImageView_ = std::make_shared<platform::UIImageView>();
    thumbnailImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    thumbnailImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    thumbnailImageView_->setClipsToBounds(true);

    auto makeLabel = [](std::shared_ptr<platform::Font> font, std::shared_ptr<UIColor> color) {
        auto label = std::make_shared<platform::UILabel>();
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setTextAlignment(platform::NSTextAlignment::Left);
        label->setBackgroundColor(UIColor::clearColor());
        label->setOpaque(false);
        label->setNumberOfLines(0);
        if (font) label->setFont(std::move(font));
        label->setTextColor(std::move(color));
        return label;
    };
    titleLabel_ = makeLabel(platform::Font::fontWithName("HelveticaNeue-Light", layoutType_ == 1 ? 22 : 19),
                            nativeAdViewRGB(32, 32, 34));
    sponsorLabel_ = makeLabel(platform::Font::fontWithName("Helvetica Neue", 13),
                              UIColor::colorWithRed(0.4, 0.4, 0.4, 1));

    starburtIconView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("starburst"));
    starburtIconView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    starburtIconView_->setHidden(true);

    addSubview(containerView_);
    containerView_->addSubview(thumbnailImageView_);
    containerView_->addSubview(titleLabel_);
    containerView_->addSubview(sponsorLabel_);
    containerView_->addSubview(starburtIconView_);
    // Constraints relate views within one tree, so the tree is put together first. The view then
    // stays an empty white box until updateAdInfo is called.
    addLayoutConstraints();
    setHideSubViews(true);
}

void ZTRNativeAdView::addLayoutConstraints() {
    using A = NSLayoutAttribute;
    auto self = shared<ZTRNativeAdView>();
    const auto& c = containerView_;
    const double inset = layoutType_ == 1 ? 1 : 0;
    // The far edges take a negative inset because the constant is added to the outer view's edge:
    // a 300 x 250 view of type 1 gets a 298 x 248 container.
    addConstraints({nativeAdViewPin(c, A::Top, self, A::Top, inset),
                    nativeAdViewPin(c, A::Left, self, A::Left, inset),
                    nativeAdViewPin(c, A::Bottom, self, A::Bottom, -inset),
                    nativeAdViewPin(c, A::Right, self, A::Right, -inset)});
    if (layoutType_ != 1 && layoutType_ != 2) return;

    const auto& thumb = thumbnailImageView_;
    const auto& title = titleLabel_;
    const auto& sponsor = sponsorLabel_;
    const auto& badge = starburtIconView_;
    if (layoutType_ == 1) {
        c->addConstraints({nativeAdViewPin(thumb, A::Top, c, A::Top, 0),
                           nativeAdViewPin(thumb, A::CenterX, c, A::CenterX, 0),
                           nativeAdViewPin(thumb, A::Width, c, A::Width, 0),
                           nativeAdViewSize(thumb, A::Height, kThumbnailHeight),
                           nativeAdViewPin(title, A::Top, thumb, A::Bottom, 10),
                           nativeAdViewPin(title, A::Left, c, A::Left, 10),
                           nativeAdViewPin(title, A::Right, c, A::Right, -10),
                           nativeAdViewPin(sponsor, A::Top, title, A::Bottom, 4),
                           nativeAdViewPin(sponsor, A::Left, c, A::Left, 10)});
    } else {
        // Type 2 puts the image on the left. Its height follows from the 20-point margins above
        // and below, and its width is tied to that height, so a 120-point container gives an 80 x
        // 80 image.
        c->addConstraints({nativeAdViewPin(thumb, A::Top, c, A::Top, 20),
                           nativeAdViewPin(thumb, A::Bottom, c, A::Bottom, -20),
                           nativeAdViewPin(thumb, A::Left, c, A::Left, 28),
                           nativeAdViewPin(thumb, A::Width, thumb, A::Height, 0),
                           nativeAdViewPin(title, A::Top, c, A::Top, 20),
                           nativeAdViewPin(title, A::Left, thumb, A::Right, 17),
                           nativeAdViewPin(title, A::Right, c, A::Right, -20),
                           nativeAdViewPin(sponsor, A::Top, title, A::Bottom, 4),
                           nativeAdViewPin(sponsor, A::Left, title, A::Left, 0)});
    }
    c->addConstraints({nativeAdViewPin(badge, A::CenterY, sponsor, A::CenterY, 0),
                       nativeAdViewPin(badge, A::Left, sponsor, A::Right, 6),
                       nativeAdViewSize(badge, A::Width, kBadgeSide),
                       nativeAdViewSize(badge, A::Height, kBadgeSide)});
}

void ZTRNativeAdView::layoutSubviews() {
    const CGRect b = bounds();
    const double inset = layoutType_ == 1 ? 1 : 0;
    // The clamps keep the size from going negative while the view still has a zero frame: 0 - 2
    // becomes 0.
    containerView_->setFrame(CGRectMake(inset, inset, std::max(0.0, b.width() - 2 * inset),
                                        std::max(0.0, b.height() - 2 * inset)));
    if (layoutType_ != 1 && layoutType_ != 2) return;
    const double cw = containerView_->bounds().width();
    const double ch = containerView_->bounds().height();
    double titleLeft = 10;
    double titleTop = kThumbnailHeight + 10;
    double titleRight = cw - 10;
    if (layoutType_ == 1) {
        thumbnailImageView_->setFrame(CGRectMake(0, 0, cw, kThumbnailHeight));
    } else {
        // The 40 is the two 20-point margins. A container of 320 x 120 gives a side of 80 and a
        // title from 28 + 80 + 17 = 125 to 300, which is 175 wide.
        const double side = std::max(0.0, ch - 40);
        thumbnailImageView_->setFrame(CGRectMake(28, 20, side, side));
        titleLeft = 28 + side + 17;
        titleTop = 20;
        titleRight = cw - 20;
    }
    const double titleWidth = std::max(0.0, titleRight - titleLeft);
    titleLabel_->setFrame(
        CGRectMake(titleLeft, titleTop, titleWidth, nativeAdViewLabelHeight(*titleLabel_, titleWidth)));
    // The order matters here: the sponsor line hangs from the title frame just set, and the badge
    // from the sponsor's.
    const double sponsorTop = titleLabel_->frame().maxY() + 4;
    // Keeps room for the 6-point gap and the badge, which a long sponsor name would otherwise push
    // past the title's right edge.
    const double sponsorMax = std::max(0.0, titleRight - titleLeft - 6 - kBadgeSide);
    platform::CGSize sponsorSize = sponsorLabel_->sizeThatFits({sponsorMax, 1e6});
    sponsorSize.width = std::min(sponsorSize.width, sponsorMax);
    sponsorLabel_->setFrame(CGRectMake(titleLeft, sponsorTop, sponsorSize.width, sponsorSize.height));
    starburtIconView_->setFrame(CGRectMake(sponsorLabel_->frame().maxX() + 6,
                                           sponsorTop + sponsorSize.height / 2 - kBadgeSide / 2, kBadgeSide,
                                           kBadgeSide));
}

void ZTRNativeAdView::updateAdInfo(const std::string& title, const std::string& sponsorName,
                                   const std::shared_ptr<platform::UIImage>& iconImage) {
    titleLabel_->setText(title);
    sponsorLabel_->setText(sponsorName);
    thumbnailImageView_->setImage(iconImage);
    setHideSubViews(false);
    adSet_ = true;
    setNeedsLayout();
}

void ZTRNativeAdView::showAdItem(const std::shared_ptr<ZTRNativeAdItem>& item) {
    // The conditional yields a temporary shared_ptr, and binding it to a const reference keeps it,
    // and so the ad, alive until the method ends.
    const auto& ad = item ? item->flurryAdNative() : nullptr;
    // trackedAd_ is weak, so an ad that is already gone needs no work. A different ad, or no item
    // at all, detaches the previous one; the same ad shown again is not detached.
    if (auto previous = trackedAd_.lock(); previous && previous != ad) previous->removeTrackingView();
    trackedAd_.reset();
    if (!item) {
        setHidden(true);
        return;
    }
    setHidden(false);
    updateAdInfo(item->title(), platform::format(kSponsorFormat, item->sponsorName()), item->thumbnailImage());
    if (ad) {
        ad->setTrackingView(shared<ZTRNativeAdView>());
        trackedAd_ = ad;
    }
}

// Switches between the empty state and a shown ad. The four subviews change together, and the
// container is white when empty and light grey when filled.
void ZTRNativeAdView::setHideSubViews(bool hide) {
    containerView_->setBackgroundColor(hide ? UIColor::whiteColor() : nativeAdViewRGB(242, 242, 242));
    thumbnailImageView_->setHidden(hide);
    titleLabel_->setHidden(hide);
    sponsorLabel_->setHidden(hide);
    starburtIconView_->setHidden(hide);
}
