#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowScreens.h"

// The segue class of the container's four format segues: the container swaps
// its children itself, so performing it draws nothing.
class ZTRShowEmptySegue : public platform::UIStoryboardSegue {
public:
    using platform::UIStoryboardSegue::UIStoryboardSegue;
    void perform() override {}
    std::string className() const override { return "ZTRShowEmptySegue"; }
};

// The format area of the phone show page: exactly one child, chosen by the
// section's "showFormat", each made at most once; it also holds the fade
// overlay laid over the format while the sub-menu is open.
class ZTRShowContainerViewController : public platform::UIViewController, public ZTRShowParametersTarget {
public:
    static constexpr long kOverlayTag = 1000;
    static constexpr double kSwapDuration = 0.1;

    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    const std::optional<std::string>& currentSegueIdentifier() const { return currentSegueIdentifier_; }
    bool transitionInProgress() const { return transitionInProgress_; }
    const platform::UIViewControllerPtr& ZTRShowMainFormatVC() const { return mainFormatVC_; }
    const platform::UIViewControllerPtr& ZTRShowRundownFormatVC() const { return rundownFormatVC_; }
    const platform::UIViewControllerPtr& ZTRShowArchiveFormatVC() const { return archiveFormatVC_; }
    const platform::UIViewControllerPtr& ZTRShowTwitterFormatVC() const { return twitterFormatVC_; }
    const platform::UIViewControllerPtr& currentChild() const { return currentChild_; }

    void swapViewControllers(const platform::Value& format);
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    void addChild(const platform::UIViewControllerPtr& child);
    void swapFromViewController(const platform::UIViewControllerPtr& from, const platform::UIViewControllerPtr& to);
    void addOverlay(const std::shared_ptr<platform::UIView>& overlay, const std::shared_ptr<platform::UIColor>& color);
    void removeOverlay();

    std::string className() const override { return "ZTRShowContainerViewController"; }

private:
    platform::CGRect childFrame();

    platform::Value showParameters_;
    std::optional<std::string> currentSegueIdentifier_;
    bool transitionInProgress_ = false;
    platform::UIViewControllerPtr mainFormatVC_;
    platform::UIViewControllerPtr rundownFormatVC_;
    platform::UIViewControllerPtr archiveFormatVC_;
    platform::UIViewControllerPtr twitterFormatVC_;
    platform::UIViewControllerPtr currentChild_;
};
