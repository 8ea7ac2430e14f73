#include "platform/ui/UINavigationController.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"

namespace platform {

UINavigationController::UINavigationController()
    : navigationBar_(std::make_shared<UINavigationBar>(CGRectMake(0, 20, UIScreen::mainScreen()->bounds().size.width, 44))),
      popGesture_(std::make_shared<UIScreenEdgePanGestureRecognizer>()) {}

void UINavigationController::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    setView(root);
    navigationBar_->setFrame(CGRectMake(0, 20, root->bounds().size.width, 44));
    navigationBar_->setHidden(navigationBarHidden_);
    root->addSubview(navigationBar_);
    root->addGestureRecognizer(popGesture_);
}

void UINavigationController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (auto top = topViewController()) installView(top);
}

void UINavigationController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) return;
    CGRect b = root->bounds();
    navigationBar_->setFrame(CGRectMake(0, 20, b.size.width, 44));
    if (auto top = topViewController())
        if (auto v = top->viewIfLoaded(); v && v->superview() == root) v->setFrame(b);
}

void UINavigationController::installView(const std::shared_ptr<UIViewController>& controller) {
    auto root = viewIfLoaded();
    if (!root || !controller) return;
    auto v = controller->view();
    v->setFrame(root->bounds());
    if (v->superview() != root) root->insertSubviewBelow(v, navigationBar_);
}

void UINavigationController::syncBarItems() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (const auto& c : stack_) items.push_back(c->navigationItem());
    navigationBar_->setItems(items);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenForAppearanceForwarding() {
    if (stack_.empty()) return {};
    // The top view is in place even when a subclass's viewDidLoad skipped the base's.
    if (isViewLoaded() && !pendingFinish_) installView(stack_.back());
    return {stack_.back()};
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    if (auto presented = top->presentedViewController(); presented && presented.get() != this) return presented;
    return top;
}

void UINavigationController::finishPendingTransition() {
    if (!pendingFinish_) return;
    auto finish = pendingFinish_;
    pendingFinish_.reset();
    (*finish)();
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool animated,
                                        std::vector<std::shared_ptr<UIViewController>> leaving, bool pushing) {
    auto self = shared<UINavigationController>();
    std::weak_ptr<UINavigationController> weakSelf = self;
    syncBarItems();
    // The pending finish is kept by this controller: it holds the controller weakly.
    auto done = [weakSelf, to, leaving, pushing] {
        for (const auto& c : leaving) c->removeFromParentViewController();
        if (auto self = weakSelf.lock(); self && pushing && to) to->didMoveToParentViewController(self.get());
    };
    if (!isViewLoaded()) {
        done();
        return;
    }
    if (appearanceState() != AppearanceState::Appeared) {
        // Not on screen: the views change places, and only what is under way is told.
        beginManagedTransition();
        if (from && from != to && from->appearanceState() == AppearanceState::Appearing) {
            from->beginAppearanceTransition(false, false);
            from->endAppearanceTransition();
        }
        for (const auto& c : leaving)
            if (auto v = c->viewIfLoaded(); v && c != to) v->removeFromSuperview();
        if (from && from != to)
            if (auto v = from->viewIfLoaded()) v->removeFromSuperview();
        installView(to);
        if (to && appearanceState() == AppearanceState::Appearing) to->beginAppearanceTransition(true, false);
        endManagedTransition();
        done();
        return;
    }
    bool animate = animated && UIView::areAnimationsEnabled();
    beginManagedTransition();
    to->loadViewIfNeeded();
    installView(to);
    to->setMovingToParent(pushing);
    if (from) from->setMovingFromParent(!pushing);
    if (from && from != to) from->beginAppearanceTransition(false, animate);
    to->beginAppearanceTransition(true, animate);
    if (auto d = delegate_.lock()) d->willShowViewController(*this, *to, animate);
    endManagedTransition();
    auto finish = std::make_shared<std::function<void()>>();
    *finish = [weakSelf, from, to, leaving, animate, done] {
        auto self = weakSelf.lock();
        if (!self) return;
        beginManagedTransition();
        for (const auto& c : leaving)
            if (auto v = c->viewIfLoaded(); v && c != to) v->removeFromSuperview();
        if (from && from != to)
            if (auto v = from->viewIfLoaded()) v->removeFromSuperview();
        endManagedTransition();
        if (from && from != to) from->endAppearanceTransition();
        to->endAppearanceTransition();
        to->setMovingToParent(false);
        if (from) from->setMovingFromParent(false);
        done();
        if (auto d = self->delegate_.lock()) d->didShowViewController(*self, *to, animate);
    };
    if (!animate) {
        (*finish)();
        return;
    }
    pendingFinish_ = finish;
    std::weak_ptr<std::function<void()>> weakFinish = finish;
    UIView::afterAnimation(kUITransitionDuration, [weakSelf, weakFinish] {
        auto self = weakSelf.lock();
        auto f = weakFinish.lock();
        if (!self || !f || self->pendingFinish_ != f) return;
        self->pendingFinish_.reset();
        (*f)();
    });
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    if (!controller) throw Exception::invalidArgument("Application tried to push a nil view controller on target " + description() + ".");
    if (std::dynamic_pointer_cast<UINavigationController>(controller))
        throw Exception::invalidArgument("Pushing a navigation controller is not supported");
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end())
        throw Exception::invalidArgument("Pushing the same view controller instance more than once is not supported (" +
                                         controller->description() + ")");
    finishPendingTransition();
    auto from = topViewController();
    addChildViewController(controller);
    stack_.push_back(controller);
    transition(from, controller, animated, {}, true);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2], animated);
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end()) throw Exception::invalidArgument("Tried to pop to a view controller that doesn't exist.");
    finishPendingTransition();
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    auto from = topViewController();
    stack_.erase(it + 1, stack_.end());
    for (const auto& c : popped) c->willMoveToParentViewController(nullptr);
    transition(from, controller, animated, popped, false);
    return popped;
}

void UINavigationController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                                                bool animated) {
    finishPendingTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<UIViewController>> leaving;
    for (const auto& c : stack_)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) leaving.push_back(c);
    bool pushing = from && std::find(stack_.begin(), stack_.end(), controllers.empty() ? nullptr : controllers.back()) == stack_.end();
    for (const auto& c : leaving) c->willMoveToParentViewController(nullptr);
    std::vector<std::shared_ptr<UIViewController>> added;
    for (const auto& c : controllers) {
        if (!c) continue;
        if (c->parentViewController().get() != this) {
            addChildViewController(c);
            added.push_back(c);
        }
    }
    stack_.clear();
    for (const auto& c : controllers)
        if (c) stack_.push_back(c);
    auto to = topViewController();
    if (!to) {
        for (const auto& c : leaving) {
            if (auto v = c->viewIfLoaded()) v->removeFromSuperview();
            c->removeFromParentViewController();
        }
        syncBarItems();
        return;
    }
    // Controllers added below the top are in place at once.
    for (const auto& c : added)
        if (c != to) c->didMoveToParentViewController(this);
    if (from == to) {
        for (const auto& c : leaving) c->removeFromParentViewController();
        syncBarItems();
        return;
    }
    transition(from, to, animated, leaving, pushing || !from);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    navigationBarHidden_ = hidden;
    navigationBar_->setHidden(hidden);
}

bool UINavigationController::interactivePop() {
    if (stack_.size() < 2 || !popGesture_->isEnabled() || !popGesture_->canBegin()) return false;
    return popViewControllerAnimated(true) != nullptr;
}

unsigned UINavigationController::supportedInterfaceOrientations() const {
    if (auto d = delegate_.lock())
        if (auto mask = d->navigationControllerSupportedInterfaceOrientations(*const_cast<UINavigationController*>(this)))
            return *mask;
    if (auto top = topViewController()) return top->supportedInterfaceOrientations();
    return UIViewController::supportedInterfaceOrientations();
}

bool UINavigationController::shouldAutorotate() const {
    if (auto top = topViewController()) return top->shouldAutorotate();
    return true;
}

}  // namespace platform
