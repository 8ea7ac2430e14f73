#include "platform/ui/UIViewController.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITabBar.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {

int& managedDepth() {
    static int* depth = [] {
        auto* created = new int(0);
        registerSingletonReset([created] { *created = 0; });
        return created;
    }();
    return *depth;
}

bool isPad() { return UIDevice::currentDevice()->isPad(); }

}  // namespace

UIViewController::UIViewController() = default;
UIViewController::~UIViewController() {
    if (view_) view_->setViewController(nullptr);
}

void UIViewController::beginManagedTransition() { ++managedDepth(); }
void UIViewController::endManagedTransition() {
    if (managedDepth() > 0) --managedDepth();
}
bool UIViewController::inManagedTransition() { return managedDepth() > 0; }

std::string UIViewController::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

// ---------------------------------------------------------------------------
// View

std::shared_ptr<UIView> UIViewController::view() {
    if (view_ || loadingView_) return view_;
    auto keep = shared();
    loadingView_ = true;
    try {
        loadView();
        if (!view_) setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds()));
        runEmbedSegues();
    } catch (...) {
        loadingView_ = false;
        throw;
    }
    loadingView_ = false;
    viewDidLoad();
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (view_) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(shared());
}

void UIViewController::loadView() { setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds())); }

void UIViewController::runEmbedSegues() {
    if (!storyboard_) return;
    for (const auto& [identifier, definition] : storyboard_->embedSegues(storyboardIdentifier_)) {
        auto segue = storyboard_->makeSegue(identifier, definition, shared());
        prepareForSegue(*segue, Value());
        segue->perform();
    }
}

// ---------------------------------------------------------------------------
// Appearance

std::vector<std::shared_ptr<UIViewController>> UIViewController::childrenForAppearanceForwarding() {
    std::vector<std::shared_ptr<UIViewController>> out;
    if (!view_) return out;
    for (const auto& child : children_) {
        auto childView = child->viewIfLoaded();
        if (childView && childView->isDescendantOfView(view_.get())) out.push_back(child);
    }
    return out;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    auto keep = shared();
    if (isAppearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
        view();
        appearance_ = AppearanceState::Appearing;
        viewWillAppear(animated);
        for (const auto& child : childrenForAppearanceForwarding()) child->beginAppearanceTransition(true, animated);
        // The view is laid out between will-appear and did-appear, as on the platform.
        view_->layoutIfNeeded();
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing) return;
        appearance_ = AppearanceState::Disappearing;
        viewWillDisappear(animated);
        for (const auto& child : childrenForAppearanceForwarding()) child->beginAppearanceTransition(false, animated);
    }
}

void UIViewController::endAppearanceTransition() {
    auto keep = shared();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(false);
        for (const auto& child : childrenForAppearanceForwarding()) child->endAppearanceTransition();
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(false);
        for (const auto& child : childrenForAppearanceForwarding()) child->endAppearanceTransition();
    }
}

void UIViewController::rootViewDidMoveToWindow(bool inWindow) {
    if (inManagedTransition()) return;
    auto parent = parent_.lock();
    if (!parent || parent->managesChildAppearance()) return;
    if (inWindow && parent->appearance_ == AppearanceState::Appeared && appearance_ == AppearanceState::Disappeared) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    } else if (!inWindow && appearance_ == AppearanceState::Appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

// ---------------------------------------------------------------------------
// Identity

void UIViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem()->setTitle(title_);
    tabBarItem()->title = title_;
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<UITabBarItem>();
        tabBarItem_->title = title_;
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) { tabBarItem_ = std::move(item); }

void UIViewController::setStoryboardOrigin(std::shared_ptr<UIStoryboard> storyboard, std::string identifier) {
    storyboard_ = std::move(storyboard);
    storyboardIdentifier_ = std::move(identifier);
}

// ---------------------------------------------------------------------------
// Children

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    if (auto old = child->parent_.lock()) {
        if (old.get() == this) return;
        child->removeFromParentViewController();
    }
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = shared();
}

void UIViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    auto keep = shared();
    auto& list = parent->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

void UIViewController::transitionFromViewController(const std::shared_ptr<UIViewController>& from,
                                                    const std::shared_ptr<UIViewController>& to, double duration,
                                                    unsigned options, const std::function<void()>& animations,
                                                    std::function<void(bool)> completion) {
    if (!from || !to) return;
    if (from->parent_.lock().get() != this || to->parent_.lock().get() != this)
        throw Exception::invalidArgument("Children view controllers " + from->description() + " and " +
                                         to->description() + " must have a common parent view controller when calling "
                                                             "-[UIViewController transitionFromViewController:toViewController:duration:options:animations:completion:]");
    auto self = shared();
    bool visible = appearance_ == AppearanceState::Appeared;
    bool animated = duration > 0;
    to->view();
    beginManagedTransition();
    if (visible) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    auto fromView = from->view();
    if (auto container = fromView->superview()) container->addSubview(to->view());
    endManagedTransition();
    UIView::animate(duration, 0, options, animations, [self, from, to, visible, completion = std::move(completion)](bool) {
        beginManagedTransition();
        if (auto v = from->viewIfLoaded()) v->removeFromSuperview();
        endManagedTransition();
        if (visible) {
            from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        if (completion) completion(true);
    });
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) return nav;
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto tab = std::dynamic_pointer_cast<UITabBarController>(p)) return tab;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Presentation

std::shared_ptr<UIViewController> UIViewController::presentationContext() {
    auto context = shared();
    while (auto parent = context->parent_.lock()) context = parent;
    return context;
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    for (const UIViewController* c = this; c; c = c->parent_.lock().get())
        if (c->presented_) return c->presented_;
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    for (const UIViewController* c = this; c; c = c->parent_.lock().get())
        if (auto p = c->presenting_.lock()) return p;
    return nullptr;
}

std::shared_ptr<UIPopoverPresentationController> UIViewController::popoverPresentationController() {
    if (modalPresentationStyle_ != UIModalPresentationStyle::Popover) return popover_;
    if (!popover_) popover_ = std::make_shared<UIPopoverPresentationController>(shared());
    return popover_;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion) {
    if (!controller)
        throw Exception::invalidArgument("Application tried to present a nil modal view controller on target " +
                                         description() + ".");
    if (controller->presenting_.lock() || controller->parent_.lock() || controller.get() == this)
        throw Exception::invalidArgument("Application tried to present modally an active controller " +
                                         controller->description() + ".");
    auto presenter = presentationContext();
    if (presenter->presented_) {
        writeLogLine("Warning: Attempt to present " + controller->description() + " on " + description() +
                     " which is already presenting " + presenter->presented_->description());
        return;
    }
    if (presenter->transitioning_) {
        writeLogLine("Warning: Attempt to present " + controller->description() + " on " + description() +
                     " while a presentation is in progress!");
        return;
    }
    auto presenterView = presenter->view();
    auto window = presenterView ? presenterView->window() : nullptr;
    if (!window) {
        writeLogLine("Warning: Attempt to present " + controller->description() + " on " + description() +
                     " whose view is not in the window hierarchy!");
        return;
    }

    // The style in use: sheets and popovers are full screen on a phone unless
    // the popover's delegate keeps the popover.
    UIModalPresentationStyle style = controller->modalPresentationStyle_;
    auto alert = std::dynamic_pointer_cast<UIAlertController>(controller);
    if (alert && alert->preferredStyle() == UIAlertControllerStyle::ActionSheet && isPad())
        style = UIModalPresentationStyle::Popover;
    if (style == UIModalPresentationStyle::Popover) {
        auto popover = controller->popoverPresentationController();
        if (!popover) popover = controller->popover_ = std::make_shared<UIPopoverPresentationController>(controller);
        if (isPad()) {
            if (!popover->sourceView() && !popover->barButtonItem()) {
                if (alert)
                    throw Exception("NSGenericException",
                                    "Your application has presented a UIAlertController (" + controller->description() +
                                        ") of style UIAlertControllerStyleActionSheet from " + description() +
                                        ". The modalPresentationStyle of a UIAlertController with this style is "
                                        "UIModalPresentationPopover. You must provide location information for this "
                                        "popover through the alert controller's popoverPresentationController. You must "
                                        "provide either a sourceView and sourceRect or a barButtonItem.  If this "
                                        "information is not known when you present the alert controller, you may "
                                        "provide it in the UIPopoverPresentationControllerDelegate method "
                                        "-prepareForPopoverPresentation.");
                throw Exception("NSGenericException", "UIPopoverPresentationController (" + popover->description() +
                                                          ") should have a non-nil sourceView or barButtonItem set "
                                                          "before the presentation occurs.");
            }
        } else {
            auto delegate = popover->delegate();
            auto adapted = delegate ? delegate->adaptivePresentationStyleForPresentationController(*popover) : std::nullopt;
            if (!adapted || *adapted != UIModalPresentationStyle::None) style = alert ? UIModalPresentationStyle::OverFullScreen
                                                                                     : UIModalPresentationStyle::FullScreen;
        }
    }
    if ((style == UIModalPresentationStyle::PageSheet || style == UIModalPresentationStyle::FormSheet) && !isPad())
        style = UIModalPresentationStyle::FullScreen;
    if (alert && style != UIModalPresentationStyle::Popover) style = UIModalPresentationStyle::OverFullScreen;
    bool covering = style == UIModalPresentationStyle::FullScreen || style == UIModalPresentationStyle::CurrentContext;

    auto self = shared();
    controller->styleInUse_ = style;
    controller->presenting_ = presenter;
    controller->beingPresented_ = true;
    presenter->presented_ = controller;
    presenter->presentationCovers_ = covering;
    presenter->transitioning_ = true;
    controller->view();
    if (covering) presenter->beginAppearanceTransition(false, animated);
    window->addPresentedView(controller->view(), style == UIModalPresentationStyle::Popover ? controller->preferredContentSize_
                                                                                            : CGSize{});
    controller->beginAppearanceTransition(true, animated);
    auto finish = [presenter, controller, covering, completion = std::move(completion)]() mutable {
        presenter->finishPresentation(controller, covering, std::move(completion));
    };
    if (animated && UIView::areAnimationsEnabled()) UIView::afterAnimation(kUITransitionDuration, std::move(finish));
    else finish();
}

void UIViewController::finishPresentation(const std::shared_ptr<UIViewController>& presented, bool covering,
                                          std::function<void()> completion) {
    presented->endAppearanceTransition();
    if (covering) endAppearanceTransition();
    presented->beingPresented_ = false;
    transitioning_ = false;
    if (completion) completion();
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // The receiver dismisses what it (or its context) presents; a presented
    // controller without a presentation of its own asks its presenter.
    auto context = presentationContext();
    if (context->presented_) {
        context->dismissPresented(animated, std::move(completion));
        return;
    }
    if (auto presenter = context->presenting_.lock()) presenter->dismissPresented(animated, std::move(completion));
}

void UIViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto presented = presented_;
    if (!presented) return;
    if (transitioning_ || presented->beingDismissed_) {
        writeLogLine("Warning: Attempt to dismiss from view controller " + description() +
                     " while a presentation or dismiss is in progress!");
        return;
    }
    auto self = shared();
    // Whatever the presented controller presents goes first, at once.
    if (presented->presented_) presented->dismissPresented(false, {});
    bool covering = presentationCovers_;
    transitioning_ = true;
    presented->beingDismissed_ = true;
    presented->beginAppearanceTransition(false, animated);
    if (covering) beginAppearanceTransition(true, animated);
    auto finish = [self, presented, covering, completion = std::move(completion)] {
        if (auto v = presented->viewIfLoaded()) {
            if (auto window = v->window()) window->removePresentedView(v);
            else v->removeFromSuperview();
        }
        if (self->presented_ == presented) self->presented_.reset();
        presented->presenting_.reset();
        presented->endAppearanceTransition();
        if (covering) self->endAppearanceTransition();
        presented->beingDismissed_ = false;
        self->transitioning_ = false;
        if (completion) completion();
    };
    if (animated && UIView::areAnimationsEnabled()) UIView::afterAnimation(kUITransitionDuration, finish);
    else finish();
}

// ---------------------------------------------------------------------------
// Segues

void UIViewController::performSegueWithIdentifier(const std::string& identifier, const Value& sender) {
    auto definition = storyboard_ ? storyboard_->segueDefinition(storyboardIdentifier_, identifier) : std::nullopt;
    if (!definition)
        throw Exception::invalidArgument("Receiver (" + description() + ") has no segue with identifier '" + identifier + "'");
    auto self = shared();
    auto segue = storyboard_->makeSegue(identifier, *definition, self);
    if (sender.isObject()) segue->setAnchor(sender.object());
    prepareForSegue(*segue, sender);
    segue->perform();
}

bool UIViewController::triggerSegue(const std::string& identifier, const Value& sender) {
    if (!shouldPerformSegueWithIdentifier(identifier, sender)) return false;
    performSegueWithIdentifier(identifier, sender);
    return true;
}

// ---------------------------------------------------------------------------
// Rotation

unsigned UIViewController::supportedInterfaceOrientations() const {
    return isPad() ? UIInterfaceOrientationMaskAll : UIInterfaceOrientationMaskAllButUpsideDown;
}

UIInterfaceOrientation UIViewController::preferredInterfaceOrientationForPresentation() const {
    return UIApplication::sharedApplication()->statusBarOrientation();
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const {
    return UIApplication::sharedApplication()->statusBarOrientation();
}

void UIViewController::forwardRotation(UIInterfaceOrientation orientation, double duration, bool will,
                                       UIInterfaceOrientation from) {
    auto keep = shared();
    if (will) {
        willRotateToInterfaceOrientation(orientation, duration);
        viewWillTransitionToSize(UIScreen::mainScreen()->bounds().size);
    } else {
        didRotateFromInterfaceOrientation(from);
    }
    for (const auto& child : childrenForAppearanceForwarding()) child->forwardRotation(orientation, duration, will, from);
    if (presented_) presented_->forwardRotation(orientation, duration, will, from);
}

}  // namespace platform
