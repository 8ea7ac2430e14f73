#include "platform/ui/UIWindow.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"

namespace platform {

UIWindow::UIWindow(CGRect frame) : UIView(frame.size.width > 0 ? frame : UIScreen::mainScreen()->bounds()) {
    setHidden(true);
}

UIWindow::~UIWindow() = default;

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    auto keep = shared<UIWindow>();
    auto old = root_;
    if (old == controller) return;
    bool visible = !isHidden();
    UIViewController::beginManagedTransition();
    if (old && visible) old->beginAppearanceTransition(false, false);
    if (old) {
        if (auto v = old->viewIfLoaded()) v->removeFromSuperview();
    }
    root_ = std::move(controller);
    if (root_) {
        auto v = root_->view();
        v->setFrame(bounds());
        insertSubview(v, 0);
    }
    UIViewController::endManagedTransition();
    if (old && visible) old->endAppearanceTransition();
    if (root_ && visible) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void UIWindow::makeKeyAndVisible() {
    auto keep = shared<UIWindow>();
    bool wasHidden = isHidden();
    setHidden(false);
    makeKeyWindow();
    if (wasHidden && root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
}

void UIWindow::makeKeyWindow() { UIApplication::sharedApplication()->setKeyWindow(shared<UIWindow>()); }

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

void UIWindow::addPresentedView(const std::shared_ptr<UIView>& view, CGSize preferredSize) {
    CGRect b = bounds();
    if (preferredSize.width > 0 && preferredSize.height > 0) {
        view->setFrame(CGRectMake((b.size.width - preferredSize.width) / 2, (b.size.height - preferredSize.height) / 2,
                                  preferredSize.width, preferredSize.height));
    } else {
        view->setFrame(b);
    }
    addSubview(view);
}

void UIWindow::removePresentedView(const std::shared_ptr<UIView>& view) {
    if (view && view->superview().get() == this) view->removeFromSuperview();
}

void UIWindow::layoutSubviews() {
    // Full-window views follow the window's size (after a rotation).
    CGRect b = bounds();
    for (const auto& sub : subviews()) {
        CGRect f = sub->frame();
        bool fills = f.origin == CGPoint{} && (f.size == b.size || f.size == CGSize{b.size.height, b.size.width});
        if (fills) sub->setFrame(b);
    }
}

std::vector<std::shared_ptr<UIViewController>> UIWindow::visibleControllers() const {
    std::vector<std::shared_ptr<UIViewController>> out;
    for (auto c = root_; c; c = c->presentedViewController()) {
        out.push_back(c);
        if (c->presentedViewController() == c) break;
    }
    return out;
}

}  // namespace platform
