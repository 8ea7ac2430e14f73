#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIViewController.h"

// The menu area of the rear menu: one child per menu (news, shows, live),
// each made once and kept, swapped in with a short cross-fade.
class ZTRContainerViewController : public platform::UIViewController {
public:
    // Height of the rear menu's bars that the children leave free.
    static constexpr double kChildHeightInset = 115;
    static constexpr double kSwapDuration = 0.1;

    const std::optional<std::string>& currentSegueIndetifier() const { return currentSegueIndetifier_; }
    const std::optional<std::string>& currentMenuButton() const { return currentMenuButton_; }
    bool transitionInProgress() const { return transitionInProgress_; }
    const platform::UIViewControllerPtr& newsMenuVC() const { return newsMenuVC_; }
    const platform::UIViewControllerPtr& showsMenuVC() const { return showsMenuVC_; }
    const platform::UIViewControllerPtr& liveMenuVC() const { return liveMenuVC_; }
    // The child now shown.
    const platform::UIViewControllerPtr& currentChild() const { return currentChild_; }

    void swapViewControllers(const std::string& menu);
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    void addChild(const platform::UIViewControllerPtr& vc);
    void swapFromViewController(const platform::UIViewControllerPtr& from, const platform::UIViewControllerPtr& to);
    // The cross-fade every container swaps its children with: `to` takes frame and
    // joins container at once, `from` leaves when the fade ends, and then done
    // runs if container is still there.
    static void crossFadeChild(platform::UIViewController& container, platform::UIViewControllerPtr from,
                               platform::UIViewControllerPtr to, platform::CGRect frame, double duration,
                               std::function<void()> done);

    std::string className() const override { return "ZTRContainerViewController"; }

private:
    platform::UIViewControllerPtr* keptChild(const std::string& segueIdentifier);
    platform::CGRect childFrame();

    std::optional<std::string> currentSegueIndetifier_;
    std::optional<std::string> currentMenuButton_;
    bool transitionInProgress_ = false;
    platform::UIViewControllerPtr newsMenuVC_;
    platform::UIViewControllerPtr showsMenuVC_;
    platform::UIViewControllerPtr liveMenuVC_;
    platform::UIViewControllerPtr currentChild_;
};
