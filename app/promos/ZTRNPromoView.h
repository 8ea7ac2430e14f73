#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/components/ZTRFollowingView.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The live channel's promo bar: a red bar with a fixed title and the live
// title after it, that follows the door's promo row and stays pinned just
// below the navigation bar once the row has passed under it (the rule of
// ZTRFollowingView: it keeps the follower and the top view weakly). A tap
// calls the tap block; a vertical drag reports the finger's movement since
// the previous pan event, positive upwards.
class ZTRNPromoView : public ZTRFollowingView {
public:
    using TappedBlock = std::function<void()>;
    using PanHandlerBlock = std::function<void(float distance)>;

    static constexpr double kTitleLeftInset = 25;
    static constexpr double kLiveTitleGap = 4;
    static constexpr double kLiveTitleRightInset = 58;
    static constexpr double kFontSize = 23;
    static constexpr const char* kTitleFont = "AvenirNextCondensed-DemiBold";
    static constexpr const char* kLiveTitleFont = "AvenirNextCondensed-Regular";

    // initWithFollowerView:topView:iconImageName:tappedHandler:panGestureHandler:
    // nullptr when the follower or the top view is missing. An icon name
    // without a bundle image adds no icon.
    static std::shared_ptr<ZTRNPromoView> make(const std::shared_ptr<platform::UIView>& followerView,
                                               const std::shared_ptr<platform::UIView>& topView,
                                               const std::optional<std::string>& iconImageName,
                                               TappedBlock tappedHandler, PanHandlerBlock panGestureHandler);
    // initWithFollowerView:topView:
    static std::shared_ptr<ZTRNPromoView> make(const std::shared_ptr<platform::UIView>& followerView,
                                               const std::shared_ptr<platform::UIView>& topView);

    void setTitle(const std::string& title);
    // Replaces the live title only when it differs; the flag changes nothing.
    void updateLiveTitle(const std::string& liveTitle, bool animated);
    // The recognisers' actions.
    void handleSingleTap(platform::UIGestureRecognizer& recognizer);
    void handlePanGesture(platform::UIGestureRecognizer& recognizer);

    const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::UILabel>& liveTitleLabel() const { return liveTitleLabel_; }
    const std::shared_ptr<platform::UIImageView>& iconView() const { return iconView_; }
    const TappedBlock& tappedBlock() const { return tappedBlock_; }
    const PanHandlerBlock& panHandlerBlock() const { return panHandlerBlock_; }
    float prevYPos() const { return prevYPos_; }
    const std::vector<platform::NSLayoutConstraintPtr>& defaultConstraints() const { return defaultConstraints_; }
    const std::vector<platform::NSLayoutConstraintPtr>& disapperConstraints() const { return disapperConstraints_; }
    const std::optional<std::vector<platform::NSLayoutConstraintPtr>>& apperConstraints() const {
        return apperConstraints_;
    }
    const std::shared_ptr<platform::UITapGestureRecognizer>& tapRecognizer() const { return tap_; }
    const std::shared_ptr<platform::UIPanGestureRecognizer>& panRecognizer() const { return pan_; }

    // No solver runs: the labels and the icon are placed by the constraints' rules.
    void layoutSubviews() override;

    std::string className() const override { return "ZTRNPromoView"; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    explicit ZTRNPromoView(Token) {}

private:
    void addBarConstraints();

    std::shared_ptr<platform::UILabel> titleLabel_;
    std::shared_ptr<platform::UILabel> liveTitleLabel_;
    std::shared_ptr<platform::UIImageView> iconView_;
    TappedBlock tappedBlock_;
    PanHandlerBlock panHandlerBlock_;
    float prevYPos_ = 0;
    std::vector<platform::NSLayoutConstraintPtr> defaultConstraints_;
    std::vector<platform::NSLayoutConstraintPtr> disapperConstraints_;
    std::optional<std::vector<platform::NSLayoutConstraintPtr>> apperConstraints_;
    std::shared_ptr<platform::UITapGestureRecognizer> tap_;
    std::shared_ptr<platform::UIPanGestureRecognizer> pan_;
};
