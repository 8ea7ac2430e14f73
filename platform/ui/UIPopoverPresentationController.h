#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIBarButtonItem;
class UIColor;
class UIPopoverPresentationController;
class UIView;

enum UIPopoverArrowDirection : unsigned {
    UIPopoverArrowDirectionUp = 1u << 0,
    UIPopoverArrowDirectionDown = 1u << 1,
    UIPopoverArrowDirectionLeft = 1u << 2,
    UIPopoverArrowDirectionRight = 1u << 3,
    UIPopoverArrowDirectionAny = 15u,
    UIPopoverArrowDirectionUnknown = ~0u,
};

// Optional answers: nothing means the delegate does not answer.
class UIPopoverPresentationControllerDelegate {
public:
    virtual ~UIPopoverPresentationControllerDelegate() = default;
    // UIModalPresentationStyle::None keeps the popover on a phone.
    virtual std::optional<UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        UIPopoverPresentationController&) {
        return std::nullopt;
    }
    virtual std::optional<bool> popoverPresentationControllerShouldDismissPopover(UIPopoverPresentationController&) {
        return std::nullopt;
    }
    virtual void popoverPresentationControllerDidDismissPopover(UIPopoverPresentationController&) {}
};

// Where a popover points (the platform's UIPopoverPresentationController).
// Popovers show on a pad; on a phone they become full-screen presentations
// unless the delegate keeps them.
class UIPopoverPresentationController : public Object {
public:
    explicit UIPopoverPresentationController(const std::shared_ptr<UIViewController>& presented) : presented_(presented) {}

    std::shared_ptr<UIViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }
    CGRect sourceRect() const { return sourceRect_; }
    void setSourceRect(CGRect rect) { sourceRect_ = rect; }
    std::shared_ptr<UIBarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) { barButtonItem_ = item; }
    unsigned permittedArrowDirections() const { return arrows_; }
    void setPermittedArrowDirections(unsigned directions) { arrows_ = directions; }
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::shared_ptr<UIColor> color) { backgroundColor_ = std::move(color); }
    std::shared_ptr<UIPopoverPresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIPopoverPresentationControllerDelegate>& d) { delegate_ = d; }

    // The reader taps outside the popover: the delegate may keep it; else it
    // is dismissed and the delegate hears of it. False when it stays.
    bool dismissByTappingOutside();

    std::string className() const override { return "UIPopoverPresentationController"; }

private:
    std::weak_ptr<UIViewController> presented_;
    std::weak_ptr<UIView> sourceView_;
    CGRect sourceRect_;
    std::weak_ptr<UIBarButtonItem> barButtonItem_;
    unsigned arrows_ = UIPopoverArrowDirectionAny;
    std::shared_ptr<UIColor> backgroundColor_;
    std::weak_ptr<UIPopoverPresentationControllerDelegate> delegate_;
};

}  // namespace platform
