/*
 * Places a native-ad card and a banner box by two parallel routes: constraints built in
 * updateConstraints and frames computed in layoutSubviews. Both read the card's size from
 * getViewSize and branch on the same iPad test, so a change to the geometry has to be made in
 * both, and in getBottomViewHeight. An empty constraints_ means the constraints still have to be
 * built; invalidateConstraints empties it to get a rebuild with the card's current size.
 */
#include "ads/native/ZTRContentBottomView.h"

#include <algorithm>

#include "platform/ui/UIDevice.h"

using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

namespace {

bool contentBottomViewOnPad() {
    return platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
}

platform::NSLayoutConstraintPtr contentBottomViewPin(const std::shared_ptr<platform::UIView>& item,
                                                     NSLayoutAttribute attribute,
                                                     const std::shared_ptr<platform::UIView>& toItem,
                                                     NSLayoutAttribute toAttribute, double constant) {
    return NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute, 1,
                                                  constant);
}

platform::NSLayoutConstraintPtr contentBottomViewSize(const std::shared_ptr<platform::UIView>& item,
                                                      NSLayoutAttribute attribute, double constant) {
    return contentBottomViewPin(item, attribute, nullptr, NSLayoutAttribute::NotAnAttribute, constant);
}

}  // namespace

// Both subviews are set here and not in the constructor. The layout methods use nativeAdView_
// without a null check, so they rely on this.
std::shared_ptr<ZTRContentBottomView> ZTRContentBottomView::make(platform::CGRect frame) {
    auto view = std::make_shared<ZTRContentBottomView>(Token{}, frame);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->nativeAdView_ = createNativeAdView();
    view->adView_ = createAdView();
    view->addSubview(view->nativeAdView_);
    view->addSubview(view->adView_);
    return view;
}

std::shared_ptr<ZTRNativeAdView> ZTRContentBottomView::createNativeAdView() {
    return ZTRNativeAdView::make(1, platform::CGRectZero);
}

std::shared_ptr<platform::UIView> ZTRContentBottomView::createAdView() {
    auto view = std::make_shared<platform::UIView>(platform::CGRectZero);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

double ZTRContentBottomView::getBottomViewHeight() const {
    const double h = nativeAdView_->getViewSize().height;
    // Side by side, the taller box decides; stacked, the heights and the gap add up. A card 250
    // high gives max(250, 250) = 250 on the iPad and 250 + 50 + 250 = 550 elsewhere.
    const double height = contentBottomViewOnPad() ? std::max(h, kBannerHeight) : h + kPhoneGap + kBannerHeight;
    return static_cast<double>(static_cast<float>(height));
}

void ZTRContentBottomView::updateConstraints() {
    if (constraints_.empty()) {
        using A = NSLayoutAttribute;
        auto self = shared<ZTRContentBottomView>();
        const auto& native = nativeAdView_;
        const platform::CGSize size = native->getViewSize();
        // Moving the card's centre left by half of its width plus the gap centres the pair when
        // card and banner are equally wide. For a 300-point card that is -(300 + 22) / 2 = -161.
        const double padCentreOffset = -(size.width + kPadGap) * 0.5;
        constraints_.push_back(contentBottomViewPin(native, A::Top, self, A::Top, 0));
        if (contentBottomViewOnPad()) {
            constraints_.insert(constraints_.end(),
                                {contentBottomViewPin(native, A::CenterX, self, A::CenterX, padCentreOffset),
                                 contentBottomViewSize(native, A::Height, size.height),
                                 contentBottomViewSize(native, A::Width, size.width),
                                 contentBottomViewPin(adView_, A::Leading, native, A::Trailing, kPadGap),
                                 contentBottomViewPin(adView_, A::Top, self, A::Top, 0),
                                 contentBottomViewSize(adView_, A::Height, kBannerHeight),
                                 contentBottomViewSize(adView_, A::Width, kBannerWidth)});
        } else {
            constraints_.insert(constraints_.end(),
                                {contentBottomViewSize(native, A::Height, size.height),
                                 contentBottomViewPin(native, A::CenterX, self, A::CenterX, 0),
                                 contentBottomViewSize(native, A::Width, size.width),
                                 contentBottomViewPin(adView_, A::Top, native, A::Bottom, kPhoneGap),
                                 contentBottomViewSize(adView_, A::Height, kBannerHeight),
                                 contentBottomViewPin(adView_, A::CenterX, self, A::CenterX, 0),
                                 contentBottomViewSize(adView_, A::Width, kBannerWidth)});
        }
        addConstraints(constraints_);
    }
    platform::UIView::updateConstraints();
}

void ZTRContentBottomView::invalidateConstraints() {
    // The removal has to come before the clear, as the list is what tells which constraints were
    // added.
    removeConstraints(constraints_);
    constraints_.clear();
    setNeedsUpdateConstraints();
}

void ZTRContentBottomView::layoutSubviews() {
    const platform::CGSize size = nativeAdView_->getViewSize();
    const double midX = bounds().width() / 2;
    if (contentBottomViewOnPad()) {
        // The card's centre, as in the constraints, less half its width is its left edge. In a
        // view 768 wide with a 300-point card that is 384 - 161 - 150 = 73; the banner then runs
        // from 73 + 300 + 22 = 395 to 695, which leaves 73 on the right too.
        const double nativeX = midX - (size.width + kPadGap) * 0.5 - size.width / 2;
        nativeAdView_->setFrame(CGRectMake(nativeX, 0, size.width, size.height));
        adView_->setFrame(CGRectMake(nativeX + size.width + kPadGap, 0, kBannerWidth, kBannerHeight));
    } else {
        // Each box is centred by itself, so the widths may differ. In a view 320 wide the banner
        // starts at 160 - 150 = 10.
        nativeAdView_->setFrame(CGRectMake(midX - size.width / 2, 0, size.width, size.height));
        adView_->setFrame(CGRectMake(midX - kBannerWidth / 2, size.height + kPhoneGap, kBannerWidth, kBannerHeight));
    }
}
