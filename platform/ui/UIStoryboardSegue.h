#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

class UIViewController;

// How a storyboard segue shows its destination.
enum class UIStoryboardSegueKind {
    Show,     // pushed when the source is in a navigation controller, else presented
    Push,     // pushed on the source's navigation controller
    Modal,    // presented by the source
    Popover,  // presented as a popover anchored on the sender's view
    Embed,    // a child in a container view of the source, when the source's view loads
    Custom,   // a segue class of the app's own
};

// A transition between two controllers of a storyboard (the platform's
// UIStoryboardSegue). The source is held weakly: the segue lives while it runs.
class UIStoryboardSegue : public Object {
public:
    UIStoryboardSegue(std::string identifier, const std::shared_ptr<UIViewController>& source,
                      std::shared_ptr<UIViewController> destination,
                      UIStoryboardSegueKind kind = UIStoryboardSegueKind::Custom);

    const std::string& identifier() const { return identifier_; }
    std::shared_ptr<UIViewController> sourceViewController() const { return source_.lock(); }
    const std::shared_ptr<UIViewController>& destinationViewController() const { return destination_; }
    UIStoryboardSegueKind kind() const { return kind_; }
    bool animates() const { return animates_; }
    void setAnimates(bool on) { animates_ = on; }
    // Embed segues: the tag of the source's view that holds the child (0: the root view).
    long containerViewTag() const { return containerTag_; }
    void setContainerViewTag(long tag) { containerTag_ = tag; }
    // The sender's view, where a popover points.
    std::shared_ptr<Object> anchor() const { return anchor_.lock(); }
    void setAnchor(const std::shared_ptr<Object>& anchor) { anchor_ = anchor; }

    // Shows the destination by the kind; custom segue classes override it.
    virtual void perform();

    std::string className() const override { return "UIStoryboardSegue"; }

private:
    std::string identifier_;
    std::weak_ptr<UIViewController> source_;
    std::shared_ptr<UIViewController> destination_;
    UIStoryboardSegueKind kind_;
    bool animates_ = true;
    long containerTag_ = 0;
    std::weak_ptr<Object> anchor_;
};

using UIStoryboardSeguePtr = std::shared_ptr<UIStoryboardSegue>;

}  // namespace platform
