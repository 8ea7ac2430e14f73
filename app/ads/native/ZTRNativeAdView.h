#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

class ZTRNativeAdItem;

namespace platform {
class AdNative;
}  // namespace platform

// A native ad drawn by the app: a card with the ad's image, headline, the
// sponsor line and a sponsor badge, in one of three layouts: 0 (an empty
// container, for the kit's video ads), 1 (the card under stories: image on
// top, texts below) and 2 (the row of the iPad news door: a square image
// left of the texts). The subviews start hidden until an ad is filled in.
class ZTRNativeAdView : public platform::UIView {
public:
    // The sponsor line the screens show, filled with the item's sponsor name.
    static constexpr const char* kSponsorFormat = "Sponsored by %@";
    static constexpr double kViewWidth = 300;
    static constexpr double kViewHeight = 250;
    static constexpr double kThumbnailHeight = 150;
    static constexpr double kBadgeSide = 20;

    // initWithLayoutType:frame:
    static std::shared_ptr<ZTRNativeAdView> make(std::int32_t layoutType, platform::CGRect frame);
    // initWithFrame: layout type 0.
    static std::shared_ptr<ZTRNativeAdView> make(platform::CGRect frame);
    // initWithCoder: layout type 0 with a zero frame.
    static std::shared_ptr<ZTRNativeAdView> makeFromCoder();

    // updateAdInfo:sponsorName:iconImage: fills the card, shows it, and marks it set.
    void updateAdInfo(const std::string& title, const std::string& sponsorName,
                      const std::shared_ptr<platform::UIImage>& iconImage);
    // The screens' way to show a pool item: its title, "Sponsored by <name>"
    // and its image, with the card as the ad's tracking view (a tap on it is
    // a click on the ad, and only on the ad shown last). nullptr hides the card.
    void showAdItem(const std::shared_ptr<ZTRNativeAdItem>& item);
    // unsetAd: not set any more; what is shown stays.
    void unsetAd() { adSet_ = false; }
    bool isAdSet() const { return adSet_; }
    // The screens set it themselves for a video ad.
    void setAdSet(bool set) { adSet_ = set; }
    // setHideSubViews: hides or shows the image, texts and badge together; the
    // container turns white when hidden and light grey when shown.
    void setHideSubViews(bool hide);
    // getViewSize: 300 x 250 for every layout.
    platform::CGSize getViewSize() const { return {kViewWidth, kViewHeight}; }

    std::int32_t layoutType() const { return layoutType_; }
    void setLayoutType(std::int32_t type) { layoutType_ = type; }
    const std::shared_ptr<platform::UIView>& containerView() const { return containerView_; }
    const std::shared_ptr<platform::UIImageView>& starburtIconView() const { return starburtIconView_; }
    const std::shared_ptr<platform::UIImageView>& thumbnailImageView() const { return thumbnailImageView_; }
    const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::UILabel>& sponsorLabel() const { return sponsorLabel_; }

    // No solver runs here: the frames follow the same rules as the constraints.
    void layoutSubviews() override;

    std::string className() const override { return "ZTRNativeAdView"; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRNativeAdView(Token, std::int32_t layoutType, platform::CGRect frame)
        : platform::UIView(frame), layoutType_(layoutType) {}

private:
    void build();
    void addLayoutConstraints();

    bool adSet_ = false;
    std::int32_t layoutType_ = 0;
    std::shared_ptr<platform::UIView> containerView_;
    std::shared_ptr<platform::UIImageView> starburtIconView_;
    std::shared_ptr<platform::UIImageView> thumbnailImageView_;
    std::shared_ptr<platform::UILabel> titleLabel_;
    std::shared_ptr<platform::UILabel> sponsorLabel_;
    std::weak_ptr<platform::AdNative> trackedAd_;
};
