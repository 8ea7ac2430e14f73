#pragma once

#include <memory>
#include <vector>

#include "platform/kits/CastKit.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

// The route picker's view: the casting kit's Cast button and nothing else.
class AirplayView : public platform::UIView {
public:
    AirplayView() : AirplayView(platform::CGRectZero) {}
    explicit AirplayView(platform::CGRect frame);
    // The view with its Cast button and constraints in place.
    static std::shared_ptr<AirplayView> create(platform::CGRect frame = platform::CGRectZero);

    const std::shared_ptr<platform::CastButton>& castButton() const { return castButton_; }
    // The view's own layout constraints, none until made.
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& layoutConstraints() const {
        return layoutConstraints_;
    }

    void setupViews();
    void setupConstraints();
    void updateConstraints() override;
    std::string className() const override { return "AirplayView"; }

private:
    std::shared_ptr<platform::CastButton> castButton_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> layoutConstraints_;
};

// The small popover shown from the live screens' AirPlay button; a tap
// anywhere on it closes it.
class AirplayViewController : public platform::UIViewController {
public:
    void loadView() override;
    void viewDidLoad() override;
    void dismissMe();
    std::string className() const override { return "AirplayViewController"; }
};
