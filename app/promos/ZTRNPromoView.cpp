/*
 * Builds a one-line promo bar that sticks to another view. A make function hands the two tracked
 * views to the base class, stores the caller's blocks, then creates the subviews and after them
 * their constraints, an order the constraint code relies on. Touches arrive through recognisers
 * that hold the bar weakly and end in the stored blocks. The text setters change a label and ask
 * for layout; layoutSubviews then measures the labels and sets the frames by hand.
 */
#include "promos/ZTRNPromoView.h"

#include <algorithm>

#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "promos/ZTRConditionalPromoView.h"

namespace {

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

// The autoresizing translation is off so that a label's frame does not turn into constraints that
// clash with those of addBarConstraints.
std::shared_ptr<platform::UILabel> promoBarLabel(const char* font) {
    auto label = std::make_shared<platform::UILabel>();
    label->setTextAlignment(platform::NSTextAlignment::Left);
    label->setBackgroundColor(nullptr);
    label->setOpaque(false);
    label->setFont(ZTRConditionalPromoView::fontNamed(font, ZTRNPromoView::kFontSize));
    label->setNumberOfLines(1);
    label->setTextColor(platform::UIColor::whiteColor());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

std::shared_ptr<ZTRNPromoView> ZTRNPromoView::make(const std::shared_ptr<platform::UIView>& followerView,
                                                   const std::shared_ptr<platform::UIView>& topView,
                                                   const std::optional<std::string>& iconImageName,
                                                   TappedBlock tappedHandler, PanHandlerBlock panGestureHandler) {
    if (!followerView || !topView) return nullptr;
    auto bar = std::make_shared<ZTRNPromoView>(Token{});
    bar->setFollowerView(followerView);
    bar->setTopView(topView);
    bar->tappedBlock_ = std::move(tappedHandler);
    bar->panHandlerBlock_ = std::move(panGestureHandler);
    bar->setBackgroundColor(platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1));
    bar->setAlpha(0.95);

    // The bar owns its recognisers and they own these lambdas, so a strong capture would form a
    // cycle and the bar would never be freed.
    std::weak_ptr<ZTRNPromoView> weak = bar;
    bar->tap_ = std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer& r) {
            if (auto self = weak.lock()) self->handleSingleTap(r);
        },
        "handleSingleTap:");
    bar->addGestureRecognizer(bar->tap_);
    // One finger only (the recogniser stand-in plays one-touch pans).
    bar->pan_ = std::make_shared<platform::UIPanGestureRecognizer>(
        [weak](platform::UIGestureRecognizer& r) {
            if (auto self = weak.lock()) self->handlePanGesture(r);
        },
        "handlePanGesture:");
    bar->addGestureRecognizer(bar->pan_);

    // iconView_ stays null without a name or an image, which the layout code tests for. Once set
    // it has an image, so its size is read there without a check.
    if (iconImageName) {
        if (auto image = platform::UIImage::imageNamed(*iconImageName)) {
            bar->iconView_ = std::make_shared<platform::UIImageView>(image);
            bar->iconView_->setTranslatesAutoresizingMaskIntoConstraints(false);
            bar->addSubview(bar->iconView_);
        }
    }
    bar->titleLabel_ = promoBarLabel(kTitleFont);
    bar->addSubview(bar->titleLabel_);
    bar->liveTitleLabel_ = promoBarLabel(kLiveTitleFont);
    bar->addSubview(bar->liveTitleLabel_);
    // Comes after the subviews are added: a constraint can only be activated between views that
    // share a hierarchy, and the rules read the label and icon members.
    bar->addBarConstraints();
    bar->defaultConstraints_ = {};
    bar->disapperConstraints_ = {};
    return bar;
}

std::shared_ptr<ZTRNPromoView> ZTRNPromoView::make(const std::shared_ptr<platform::UIView>& followerView,
                                                   const std::shared_ptr<platform::UIView>& topView) {
    return make(followerView, topView, std::nullopt, nullptr, nullptr);
}

// States as constraints the placement that layoutSubviews computes from the same inset constants,
// so a rule changed here needs its counterpart changed there.
void ZTRNPromoView::addBarConstraints() {
    using A = NSLayoutAttribute;
    auto self = shared<platform::UIView>();
    auto rule = [](const std::shared_ptr<platform::UIView>& item, A attribute, NSLayoutRelation relation,
                   const std::shared_ptr<platform::UIView>& to, A toAttribute, double multiplier, double constant) {
        auto c =
            NSLayoutConstraint::constraintWithItem(item, attribute, relation, to, toAttribute, multiplier, constant);
        c->setActive(true);
        return c;
    };
    const auto eq = NSLayoutRelation::Equal;
    std::vector<platform::NSLayoutConstraintPtr> set = {
        rule(titleLabel_, A::CenterY, eq, self, A::CenterY, 1, 0),
        rule(titleLabel_, A::Left, eq, self, A::Left, 1, kTitleLeftInset),
        rule(liveTitleLabel_, A::CenterY, eq, self, A::CenterY, 1, 0),
        rule(liveTitleLabel_, A::Left, eq, titleLabel_, A::Right, 1, kLiveTitleGap),
        rule(liveTitleLabel_, A::Right, NSLayoutRelation::LessThanOrEqual, self, A::Right, 1, -kLiveTitleRightInset),
    };
    if (iconView_) {
        auto size = iconView_->image()->size();
        // Keeps the image's proportions: 120 by 60 gives 2, so a bar 44 high gets an icon 88 wide.
        // An image of no height gives width 0 instead of a division by zero.
        float ratio = size.height > 0 ? static_cast<float>(size.width / size.height) : 0.f;
        set.push_back(rule(iconView_, A::Right, eq, self, A::Right, 1, 0));
        set.push_back(rule(iconView_, A::Height, eq, self, A::Height, 1, 0));
        set.push_back(rule(iconView_, A::CenterY, eq, self, A::CenterY, 1, 0));
        set.push_back(rule(iconView_, A::Width, eq, iconView_, A::Height, ratio, 0));
    }
    addConstraints(set);
}

// The live title starts where this one ends, so a new text here moves both labels.
void ZTRNPromoView::setTitle(const std::string& title) {
    titleLabel_->setText(title);
    setNeedsLayout();
}

void ZTRNPromoView::updateLiveTitle(const std::string& liveTitle, bool) {
    if (liveTitleLabel_->text() == liveTitle) return;
    liveTitleLabel_->setText(liveTitle);
    setNeedsLayout();
}

void ZTRNPromoView::handleSingleTap(platform::UIGestureRecognizer&) {
    if (tappedBlock_) tappedBlock_();
}

void ZTRNPromoView::handlePanGesture(platform::UIGestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&recognizer);
    if (!pan) return;
    auto translation = static_cast<float>(pan->translationInView(this).y);
    // The translation counts from the start of the drag, so the difference between two events is
    // the movement. Resetting at Began makes the first distance 0 rather than a jump from where
    // the last drag ended. Translations of 0, -5 and -12 report 0, 5 and 7.
    if (pan->state() == platform::UIGestureRecognizerState::Began) prevYPos_ = translation;
    float distance = prevYPos_ - translation;
    prevYPos_ = translation;
    if (panHandlerBlock_) panHandlerBlock_(distance);
}

void ZTRNPromoView::layoutSubviews() {
    platform::UIView::layoutSubviews();
    const double width = bounds().size.width, height = bounds().size.height;
    if (iconView_) {
        auto size = iconView_->image()->size();
        double iconWidth = size.height > 0 ? height * size.width / size.height : 0;
        iconView_->setFrame(platform::CGRectMake(width - iconWidth, 0, iconWidth, height));
    }
    auto title = titleLabel_->intrinsicContentSize();
    titleLabel_->setFrame(
        platform::CGRectMake(kTitleLeftInset, (height - title.height) / 2, title.width, title.height));
    // In a bar 320 wide with a title 80 wide, the live title starts at 25 + 80 + 4 = 109 and has
    // 320 - 58 - 109 = 153 points: a text 200 wide is cut to 153.
    double liveX = kTitleLeftInset + title.width + kLiveTitleGap;
    auto live = liveTitleLabel_->intrinsicContentSize();
    // A long live title is cut at the end, 58 points before the bar's right edge.
    double liveWidth = std::clamp(live.width, 0.0, std::max(0.0, width - kLiveTitleRightInset - liveX));
    liveTitleLabel_->setFrame(platform::CGRectMake(liveX, (height - live.height) / 2, liveWidth, live.height));
}
