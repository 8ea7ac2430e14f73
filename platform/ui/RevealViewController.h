#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

namespace platform {

// Where the front panel lies. Screens compare with the numbers: 3 is closed
// (front panel over the rear), 4 is the front panel shifted right with the
// rear menu showing.
enum FrontViewPosition : int {
    FrontViewPositionLeftSideMostRemoved = 0,
    FrontViewPositionLeftSideMost = 1,
    FrontViewPositionLeftSide = 2,
    FrontViewPositionLeft = 3,
    FrontViewPositionRight = 4,
    FrontViewPositionRightMost = 5,
    FrontViewPositionRightMostRemoved = 6,
};

// A side-menu container: a rear panel (the menu) that the front panel
// slides off to reveal. The rear panel is in the view tree only while it
// shows, so a text rendering of a closed container shows the front alone.
class RevealViewController : public UIViewController {
public:
    // How far the front panel moves right when the rear menu shows.
    static constexpr double kRearRevealWidth = 260;
    static constexpr double kRevealAnimationDuration = 0.25;

    // Construction with a rear and a front controller (either may be null).
    static std::shared_ptr<RevealViewController> withRearAndFront(const std::shared_ptr<UIViewController>& rear,
                                                                  const std::shared_ptr<UIViewController>& front);
    RevealViewController(std::shared_ptr<UIViewController> rear, std::shared_ptr<UIViewController> front);

    // The reveal container that encloses a controller (the controller itself,
    // a parent, or one that presents it); nullptr when there is none.
    static std::shared_ptr<RevealViewController> revealViewController(const UIViewController* controller);
    static std::shared_ptr<RevealViewController> revealViewController(const std::shared_ptr<UIViewController>& c) {
        return revealViewController(c.get());
    }

    std::shared_ptr<UIViewController> frontViewController() const { return front_; }
    std::shared_ptr<UIViewController> rearViewController() const { return rear_; }
    // Makes the controller the front one (or keeps it when it already is)
    // and closes the rear panel.
    void pushFrontViewController(const std::shared_ptr<UIViewController>& front, bool animated);
    FrontViewPosition frontViewPosition() const { return position_; }
    // The menu button's action: opens the rear panel when closed, else closes it.
    void revealToggle(bool animated = true);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() override;
    bool managesChildAppearance() const override { return true; }
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    std::string className() const override { return "RevealViewController"; }

private:
    void adopt(const std::shared_ptr<UIViewController>& child);
    void installFront();
    void setPosition(FrontViewPosition position, bool animated);
    CGRect frontFrame() const;

    std::shared_ptr<UIViewController> rear_;
    std::shared_ptr<UIViewController> front_;
    FrontViewPosition position_ = FrontViewPositionLeft;
    bool adopted_ = false;
};

using RevealViewControllerPtr = std::shared_ptr<RevealViewController>;

}  // namespace platform
