#include "platform/ui/UITabBarController.h"

#include <algorithm>

#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UIView.h"

namespace platform {

UITabBarController::UITabBarController() : tabBar_(std::make_shared<UITabBar>()) {}

void UITabBarController::loadView() {
    CGRect bounds = UIScreen::mainScreen()->bounds();
    setView(std::make_shared<UIView>(bounds));
    tabBar_->setFrame(CGRectMake(0, bounds.size.height - 49, bounds.size.width, 49));
    viewIfLoaded()->addSubview(tabBar_);
}

void UITabBarController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (selected_ >= 0) show(selected_);
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
    if (selected_ < 0 || selected_ >= static_cast<long>(controllers_.size())) return nullptr;
    return controllers_[static_cast<std::size_t>(selected_)];
}

std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenForAppearanceForwarding() {
    auto selected = selectedViewController();
    if (!selected) return {};
    return {selected};
}

void UITabBarController::setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers, bool) {
    auto old = selectedViewController();
    for (const auto& c : controllers_) {
        if (std::find(controllers.begin(), controllers.end(), c) != controllers.end()) continue;
        c->willMoveToParentViewController(nullptr);
        if (auto v = c->viewIfLoaded()) v->removeFromSuperview();
        c->removeFromParentViewController();
    }
    for (const auto& c : controllers) {
        if (c->parentViewController().get() == this) continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    controllers_ = controllers;
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (const auto& c : controllers_) items.push_back(c->tabBarItem());
    tabBar_->setItems(items);
    if (controllers_.empty()) {
        selected_ = -1;
        return;
    }
    if (old) {
        auto it = std::find(controllers_.begin(), controllers_.end(), old);
        if (it != controllers_.end()) {
            // The selected controller stays selected at its new place.
            selected_ = static_cast<long>(it - controllers_.begin());
            tabBar_->setSelectedItem(old->tabBarItem());
            return;
        }
    }
    selected_ = -1;
    show(0);
}

void UITabBarController::show(long index) {
    if (index < 0 || index >= static_cast<long>(controllers_.size())) return;
    auto from = selectedViewController();
    auto to = controllers_[static_cast<std::size_t>(index)];
    selected_ = index;
    tabBar_->setSelectedItem(to->tabBarItem());
    auto root = viewIfLoaded();
    if (!root) return;
    bool visible = appearanceState() == AppearanceState::Appeared;
    beginManagedTransition();
    if (visible && from && from != to) from->beginAppearanceTransition(false, false);
    auto v = to->view();
    CGRect bounds = root->bounds();
    v->setFrame(CGRectMake(0, 0, bounds.size.width, bounds.size.height - 49));
    if (v->superview() != root) root->insertSubviewBelow(v, tabBar_);
    if (visible && from != to) to->beginAppearanceTransition(true, false);
    if (from && from != to)
        if (auto fv = from->viewIfLoaded()) fv->removeFromSuperview();
    endManagedTransition();
    if (visible && from && from != to) from->endAppearanceTransition();
    if (visible && from != to) to->endAppearanceTransition();
}

void UITabBarController::setSelectedIndex(long index) {
    if (index == selected_) return;
    show(index);
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& controller) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it != controllers_.end()) setSelectedIndex(static_cast<long>(it - controllers_.begin()));
}

bool UITabBarController::selectTab(long index) {
    if (index < 0 || index >= static_cast<long>(controllers_.size())) return false;
    auto target = controllers_[static_cast<std::size_t>(index)];
    if (!target->tabBarItem()->enabled) return false;
    auto keep = shared();
    if (auto d = delegate_.lock()) {
        if (auto should = d->shouldSelectViewController(*this, *target); should && !*should) return false;
    }
    setSelectedIndex(index);
    if (auto d = delegate_.lock()) d->didSelectViewController(*this, *target);
    return true;
}

}  // namespace platform
