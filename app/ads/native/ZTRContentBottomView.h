#pragma once

#include <memory>
#include <vector>

#include "ads/native/ZTRNativeAdView.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIView.h"

// The area under a story's body: a native-ad card and a 300 x 250 banner
// box, one above the other with a 50-point gap on the phone, side by side
// 22 points apart on the iPad. The screens fill the card from the native-ad
// pool and give `adView()` to the ad controller as the banner's container.
class ZTRContentBottomView : public platform::UIView {
public:
    static constexpr double kBannerWidth = 300;
    static constexpr double kBannerHeight = 250;
    static constexpr double kPhoneGap = 50;
    static constexpr double kPadGap = 22;

    // initWithFrame: constraint-only, with the card and then the banner box as subviews.
    static std::shared_ptr<ZTRContentBottomView> make(platform::CGRect frame);

    // createNativeAdView: a layout-1 card with a zero frame.
    static std::shared_ptr<ZTRNativeAdView> createNativeAdView();
    // createAdView: an empty, constraint-only view with a zero frame.
    static std::shared_ptr<platform::UIView> createAdView();
    // getBottomViewHeight: 250 on an iPad, 550 elsewhere.
    double getBottomViewHeight() const;

    // Builds the constraints once, then the base's update.
    void updateConstraints() override;
    // invalidateConstraints: removes and forgets them, and asks for a new pass.
    void invalidateConstraints();

    const std::shared_ptr<ZTRNativeAdView>& nativeAdView() const { return nativeAdView_; }
    const std::shared_ptr<platform::UIView>& adView() const { return adView_; }
    const std::vector<platform::NSLayoutConstraintPtr>& layoutConstraints() const { return constraints_; }

    // No solver runs here: the frames follow the same rules as the constraints.
    void layoutSubviews() override;

    std::string className() const override { return "ZTRContentBottomView"; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRContentBottomView(Token, platform::CGRect frame) : platform::UIView(frame) {}

private:
    std::shared_ptr<ZTRNativeAdView> nativeAdView_;
    std::shared_ptr<platform::UIView> adView_;
    std::vector<platform::NSLayoutConstraintPtr> constraints_;
};
