#include "player/AirplayViewController.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

AirplayView::AirplayView(platform::CGRect frame) : platform::UIView(frame) {
    setBackgroundColor(platform::UIColor::clearColor());
}

std::shared_ptr<AirplayView> AirplayView::create(platform::CGRect frame) {
    // Subviews and constraints name the view itself, which is shared only once it is made.
    auto view = std::make_shared<AirplayView>(frame);
    view->setupViews();
    view->setNeedsUpdateConstraints();
    view->setupConstraints();
    return view;
}

void AirplayView::setupViews() {
    castButton_ = std::make_shared<platform::CastButton>(platform::CGRectMake(0, 0, 24, 24));
    castButton_->setInactiveIcon("qol-cast");
    castButton_->setActiveIcon("qol-cast-connected");
    castButton_->setAnimationIcons({"qol-cast-anim0", "qol-cast-anim1", "qol-cast-anim2"});
    castButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    castButton_->setTintColor(platform::UIColor::whiteColor());
    castButton_->setHidden(false);
    castButton_->setAlpha(1);
    addSubview(castButton_);
}

void AirplayView::setupConstraints() {
    auto self = std::static_pointer_cast<platform::UIView>(shared_from_this());
    layoutConstraints_ = {
        NSLayoutConstraint::constraintWithItem(castButton_, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal, self,
                                               NSLayoutAttribute::CenterY, 1, 0),
        NSLayoutConstraint::constraintWithItem(castButton_, NSLayoutAttribute::Width, NSLayoutRelation::Equal, nullptr,
                                               NSLayoutAttribute::NotAnAttribute, 1, 54),
        NSLayoutConstraint::constraintWithItem(castButton_, NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                                               nullptr, NSLayoutAttribute::NotAnAttribute, 1, 54),
        NSLayoutConstraint::constraintWithItem(castButton_, NSLayoutAttribute::Left, NSLayoutRelation::Equal, self,
                                               NSLayoutAttribute::Left, 1, 0),
    };
    addConstraints(layoutConstraints_);
}

void AirplayView::updateConstraints() {
    if (layoutConstraints_.empty()) setupConstraints();
    platform::UIView::updateConstraints();
}

void AirplayViewController::loadView() { setView(AirplayView::create()); }

void AirplayViewController::viewDidLoad() {
    platform::UIViewController::viewDidLoad();
    std::weak_ptr<AirplayViewController> weak = shared<AirplayViewController>();
    view()->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->dismissMe();
        },
        "dismissMe"));
}

void AirplayViewController::dismissMe() { dismissViewControllerAnimated(true); }
