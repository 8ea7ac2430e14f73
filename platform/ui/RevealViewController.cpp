/*
 * Hosts two child controllers in one root view, with the rear one inserted beneath the front one
 * and removed again when the panel closes. The position field decides the layout: frontFrame()
 * derives the front's place from it, and setPosition() changes it, updates the view tree and moves
 * the front. A position set before the view loads is stored and applied in viewDidLoad(). The
 * container sends the appearance calls to its children itself, around each change of the view
 * tree.
 */
#include "platform/ui/RevealViewController.h"

#include <utility>

#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"

namespace platform {

std::shared_ptr<RevealViewController> RevealViewController::withRearAndFront(
    const std::shared_ptr<UIViewController>& rear, const std::shared_ptr<UIViewController>& front) {
    auto reveal = std::make_shared<RevealViewController>(rear, front);
    // Adoption waits until the object has a shared owner, which a constructor cannot offer.
    // Setting adopted_ afterwards stops loadView() from adopting the same children again.
    reveal->adopt(reveal->rear_);
    reveal->adopt(reveal->front_);
    reveal->adopted_ = true;
    return reveal;
}

RevealViewController::RevealViewController(std::shared_ptr<UIViewController> rear,
                                           std::shared_ptr<UIViewController> front)
    : rear_(std::move(rear)), front_(std::move(front)) {}

std::shared_ptr<RevealViewController> RevealViewController::revealViewController(const UIViewController* controller) {
    if (!controller) return nullptr;
    auto current = const_cast<UIViewController*>(controller)->shared();
    // At each step a parent is preferred to a presenter. From a screen inside a modal, the climb
    // goes up to the modal's outermost parent, then to whoever presented it, until a reveal
    // container turns up or nothing is left.
    while (current) {
        if (auto reveal = std::dynamic_pointer_cast<RevealViewController>(current)) return reveal;
        if (auto parent = current->parentViewController()) {
            current = parent;
            continue;
        }
        current = current->presentingViewController();
    }
    return nullptr;
}

void RevealViewController::adopt(const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    addChildViewController(child);
    child->didMoveToParentViewController(this);
}

void RevealViewController::loadView() {
    // Reached by containers built directly through the constructor, whose children have no parent
    // yet.
    if (!adopted_) {
        adopted_ = true;
        adopt(rear_);
        adopt(front_);
    }
    setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds()));
}

void RevealViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    installFront();
    // Catches up with a panel opened before the view existed. Index 0 puts the rear view behind
    // the front one.
    if (position_ == FrontViewPositionRight && rear_) {
        auto root = viewIfLoaded();
        auto rearView = rear_->view();
        rearView->setFrame(root->bounds());
        root->insertSubview(rearView, 0);
    }
}

CGRect RevealViewController::frontFrame() const {
    auto root = viewIfLoaded();
    CGRect bounds = root ? root->bounds() : UIScreen::mainScreen()->bounds();
    // The front keeps its full width when shifted: in a root 320 wide it spans 0 to 320 when
    // closed and 260 to 580 when open.
    double x = position_ == FrontViewPositionRight ? kRearRevealWidth : 0;
    return CGRectMake(x, 0, bounds.size.width, bounds.size.height);
}

void RevealViewController::installFront() {
    auto root = viewIfLoaded();
    if (!root || !front_) return;
    auto v = front_->view();
    v->setFrame(frontFrame());
    if (v->superview() != root) root->addSubview(v);
}

void RevealViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    auto root = viewIfLoaded();
    if (!root) return;
    if (front_)
        if (auto v = front_->viewIfLoaded()) v->setFrame(frontFrame());
    // A closed rear view is outside the root and is left alone; it gets its frame when the panel
    // opens.
    if (rear_)
        if (auto v = rear_->viewIfLoaded(); v && v->superview() == root) v->setFrame(root->bounds());
}

std::vector<std::shared_ptr<UIViewController>> RevealViewController::childrenForAppearanceForwarding() {
    std::vector<std::shared_ptr<UIViewController>> list;
    if (rear_ && position_ == FrontViewPositionRight) list.push_back(rear_);
    if (front_) list.push_back(front_);
    return list;
}

bool RevealViewController::shouldAutorotate() const {
    return front_ ? front_->shouldAutorotate() : UIViewController::shouldAutorotate();
}

unsigned RevealViewController::supportedInterfaceOrientations() const {
    return front_ ? front_->supportedInterfaceOrientations() : UIViewController::supportedInterfaceOrientations();
}

void RevealViewController::pushFrontViewController(const std::shared_ptr<UIViewController>& front, bool animated) {
    if (!front) return;
    if (front == front_) {
        setPosition(FrontViewPositionLeft, animated);
        return;
    }
    // Holds the container alive in case a callback below releases its last outside owner.
    auto keep = shared();
    auto old = front_;
    front_ = front;
    // The child changes run in a fixed order: the old controller is told it will leave, the new
    // one is added, the views are swapped, and then the old one is removed and the new one told it
    // has arrived.
    if (old) old->willMoveToParentViewController(nullptr);
    addChildViewController(front);
    if (auto root = viewIfLoaded()) {
        bool visible = appearanceState() == AppearanceState::Appeared;
        beginManagedTransition();
        // Appearance calls go out only while the container itself is on screen. The begin calls
        // surround the swap of views and the end calls follow once the managed transition is
        // closed.
        if (visible && old) old->beginAppearanceTransition(false, animated);
        installFront();
        if (visible) front->beginAppearanceTransition(true, animated);
        if (old)
            if (auto ov = old->viewIfLoaded()) ov->removeFromSuperview();
        endManagedTransition();
        if (visible && old) old->endAppearanceTransition();
        if (visible) front->endAppearanceTransition();
    }
    if (old) old->removeFromParentViewController();
    front->didMoveToParentViewController(this);
    setPosition(FrontViewPositionLeft, animated);
}

void RevealViewController::revealToggle(bool animated) {
    setPosition(position_ == FrontViewPositionRight ? FrontViewPositionLeft : FrontViewPositionRight, animated);
}

void RevealViewController::setPosition(FrontViewPosition position, bool animated) {
    if (position == position_) return;
    auto keep = shared();
    // Stored before the check for a root view, so that a change made before loading is not lost;
    // frontFrame() below also reads it.
    position_ = position;
    auto root = viewIfLoaded();
    if (!root) return;
    bool opening = position == FrontViewPositionRight;
    bool visible = appearanceState() == AppearanceState::Appeared;
    // The rear panel joins the tree before the front slides off it and leaves
    // it at once when closing, so nothing draws it while the front covers it.
    if (rear_) {
        beginManagedTransition();
        if (visible) rear_->beginAppearanceTransition(opening, animated);
        auto rearView = rear_->view();
        if (opening) {
            rearView->setFrame(root->bounds());
            if (rearView->superview() != root) root->insertSubview(rearView, 0);
        } else {
            rearView->removeFromSuperview();
        }
        endManagedTransition();
        if (visible) rear_->endAppearanceTransition();
    }
    auto frontView = front_ ? front_->viewIfLoaded() : nullptr;
    if (!frontView) return;
    // Computed once and captured by value, so the animation ends at the place that belongs to this
    // change.
    CGRect target = frontFrame();
    if (animated) {
        UIView::animate(kRevealAnimationDuration, [frontView, target] { frontView->setFrame(target); });
    } else {
        frontView->setFrame(target);
    }
}

}  // namespace platform
