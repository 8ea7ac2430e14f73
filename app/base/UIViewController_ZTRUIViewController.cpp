/*
 * Links a child controller to a parent or unlinks it, keeping the controller tree and the view
 * tree in step; null arguments make either call do nothing.
 */
#include "base/UIViewController_ZTRUIViewController.h"

#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

void UIViewController_ZTRUIViewController::addChild(const std::shared_ptr<platform::UIViewController>& child,
                                                    const std::shared_ptr<platform::UIViewController>& parent,
                                                    platform::CGRect position) {
    if (!child || !parent) return;
    parent->addChildViewController(child);
    child->view()->setFrame(position);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
}

void UIViewController_ZTRUIViewController::removeChild(const std::shared_ptr<platform::UIViewController>& child) {
    if (!child) return;
    // Must come first, while the child still has its parent and its view is still in place.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
}
