#include "platform/ui/UIView.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace platform {
namespace {

// Process-wide animation state; UI work runs on the main thread only.
struct AnimationState {
    int depth = 0;
    bool enabled = true;
    std::size_t pending = 0;
    std::uint64_t generation = 0;
    std::vector<UIViewAnimationRecord> records;
    std::weak_ptr<UIView> firstResponder;
};

AnimationState& animationState() {
    static AnimationState* s = [] {
        auto* created = new AnimationState;
        registerSingletonReset([created] {
            created->depth = 0;
            created->enabled = true;
            created->pending = 0;
            ++created->generation;
            created->records.clear();
            created->firstResponder.reset();
        });
        return created;
    }();
    return *s;
}

void collect(UIView* view, std::vector<UIView*>& out) {
    out.push_back(view);
    for (const auto& sub : view->subviews()) collect(sub.get(), out);
}

}  // namespace

UIView::UIView(CGRect frame)
    : frame_(frame), bounds_{{0, 0}, frame.size}, layer_(std::make_shared<CALayer>()) {
    layer_->frame = frame;
}

UIView::~UIView() = default;

void UIView::setFrame(CGRect frame) {
    bool resized = frame.size != frame_.size;
    frame_ = frame;
    bounds_.size = frame.size;
    layer_->frame = frame;
    if (resized) setNeedsLayout();
}

void UIView::setBounds(CGRect bounds) {
    bool resized = bounds.size != bounds_.size;
    if (resized) {
        // The centre stays where it is, as the platform keeps it.
        CGPoint c = center();
        frame_ = CGRectMake(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width,
                            bounds.size.height);
        layer_->frame = frame_;
    }
    bounds_ = bounds;
    if (resized) setNeedsLayout();
}

void UIView::setCenter(CGPoint center) {
    frame_.origin = {center.x - frame_.size.width / 2, center.y - frame_.size.height / 2};
    layer_->frame = frame_;
}

CGPoint UIView::convertPoint(CGPoint point, const UIView* toView) const {
    // Up to the root in this view's chain.
    CGPoint p = point;
    const UIView* v = this;
    while (v) {
        auto parent = v->superview_.lock();
        if (!parent) break;
        p = {p.x - v->bounds_.origin.x + v->frame_.origin.x, p.y - v->bounds_.origin.y + v->frame_.origin.y};
        v = parent.get();
    }
    if (!toView) return p;
    return toView->convertPointFromView(p, nullptr);
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* fromView) const {
    CGPoint root = fromView ? fromView->convertPoint(point, nullptr) : point;
    // Down from the root to this view.
    std::vector<const UIView*> chain;
    for (const UIView* v = this; v; v = v->superview_.lock().get()) chain.push_back(v);
    CGPoint p = root;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const UIView* v = *it;
        if (!v->superview_.lock()) continue;  // the root's own coordinates
        p = {p.x - v->frame_.origin.x + v->bounds_.origin.x, p.y - v->frame_.origin.y + v->bounds_.origin.y};
    }
    return p;
}

CGRect UIView::convertRect(CGRect rect, const UIView* toView) const {
    CGPoint origin = convertPoint(rect.origin, toView);
    return {origin, rect.size};
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* fromView) const {
    CGPoint origin = convertPointFromView(rect.origin, fromView);
    return {origin, rect.size};
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
    if (!CGRectContainsPoint(bounds_, point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        CGPoint inSub{point.x - sub->frame_.origin.x + sub->bounds_.origin.x,
                      point.y - sub->frame_.origin.y + sub->bounds_.origin.y};
        if (auto hit = sub->hitTest(inSub)) return hit;
    }
    return shared();
}

std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
    if (tag_ == tag) return shared();
    for (const auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    backgroundColor_ = std::move(color);
    layer_->backgroundColor = backgroundColor_;
}

std::shared_ptr<UIColor> UIView::tintColor() const {
    if (tintColor_) return tintColor_;
    if (auto parent = superview_.lock()) return parent->tintColor();
    return UIColor::systemBlueColor();
}

bool UIView::isVisibleInHierarchy() const {
    for (const UIView* v = this; v; v = v->superview_.lock().get())
        if (v->hidden_ || v->alpha_ < 0.01) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Hierarchy

void UIView::detachFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    auto self = shared();
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    superview_.reset();
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubview(view, subviews_.size() + 1); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, std::size_t index) {
    if (!view) return;
    if (view.get() == this) throw Exception::invalidArgument("Can't add self as subview");
    for (const UIView* v = this; v; v = v->superview_.lock().get())
        if (v == view.get()) throw Exception::invalidArgument("Can't add a superview as subview");
    auto keep = view;
    UIWindow* oldWindow = view->window().get();
    bool sameParent = view->superview_.lock().get() == this;
    if (!sameParent) view->willMoveToSuperview(this);
    if (sameParent) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        if (index > old) --index;
    } else {
        view->detachFromSuperview();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = shared();
    if (!sameParent) {
        didAddSubview(view.get());
        view->didMoveToSuperview();
    }
    UIWindow* newWindow = window().get();
    if (oldWindow != newWindow) view->moveToWindow(oldWindow, newWindow);
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    std::size_t index = it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin());
    insertSubview(view, index);
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    std::size_t index = it == subviews_.end() ? subviews_.size() : static_cast<std::size_t>(it - subviews_.begin()) + 1;
    insertSubview(view, index);
}

void UIView::removeFromSuperview() {
    auto parent = superview_.lock();
    if (!parent) return;
    auto keep = shared();
    UIWindow* oldWindow = window().get();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow) moveToWindow(oldWindow, nullptr);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
}

void UIView::exchangeSubviewAtIndex(std::size_t first, std::size_t second) {
    if (first < subviews_.size() && second < subviews_.size()) std::swap(subviews_[first], subviews_[second]);
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->superview_.lock().get())
        if (v == view) return true;
    return false;
}

std::shared_ptr<UIWindow> UIView::window() const {
    // The root of the chain when it is a window (a window is its own window).
    const UIView* v = this;
    while (auto parent = v->superview_.lock()) v = parent.get();
    auto* w = dynamic_cast<const UIWindow*>(v);
    if (!w) return nullptr;
    return std::const_pointer_cast<UIWindow>(w->shared<UIWindow>());
}

void UIView::moveToWindow(UIWindow* oldWindow, UIWindow* newWindow) {
    std::vector<UIView*> tree;
    collect(this, tree);
    std::vector<std::shared_ptr<UIView>> keep;
    for (UIView* v : tree) keep.push_back(v->shared());
    if (!newWindow) {
        auto responder = animationState().firstResponder.lock();
        if (responder && responder->isDescendantOfView(this)) animationState().firstResponder.reset();
    }
    for (UIView* v : tree) v->willMoveToWindow(newWindow);
    for (UIView* v : tree) v->didMoveToWindow();
    (void)oldWindow;
}

void UIView::didMoveToWindow() {
    if (auto controller = controller_.lock()) controller->rootViewDidMoveToWindow(window() != nullptr);
}

// ---------------------------------------------------------------------------
// Constraints and layout

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint) return;
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end()) {
        constraint->setActive(true);
        constraints_.push_back(constraint);
    }
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) addConstraint(c);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (it == constraints_.end()) return;
    (*it)->setActive(false);
    constraints_.erase(it);
}

void UIView::removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) removeConstraint(c);
}

void UIView::updateConstraintsIfNeeded() {
    auto subviews = subviews_;
    for (const auto& sub : subviews) sub->updateConstraintsIfNeeded();
    if (needsUpdateConstraints_) updateConstraints();
}

void UIView::layoutIfNeeded() {
    auto keep = shared();
    updateConstraintsIfNeeded();
    if (needsLayout_) {
        auto controller = controller_.lock();
        if (controller) controller->viewWillLayoutSubviews();
        needsLayout_ = false;
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    auto subviews = subviews_;
    for (const auto& sub : subviews) sub->layoutIfNeeded();
}

CGSize UIView::sizeThatFits(CGSize) const { return bounds_.size; }

void UIView::sizeToFit() {
    CGSize size = sizeThatFits(bounds_.size);
    setFrame({frame_.origin, size});
}

// ---------------------------------------------------------------------------
// First responder

bool UIView::becomeFirstResponder() {
    if (!canBecomeFirstResponder()) return false;
    auto current = animationState().firstResponder.lock();
    if (current.get() == this) return true;
    if (current && !current->resignFirstResponder()) return false;
    animationState().firstResponder = shared();
    return true;
}

bool UIView::resignFirstResponder() {
    if (animationState().firstResponder.lock().get() == this) animationState().firstResponder.reset();
    return true;
}

bool UIView::isFirstResponder() const { return animationState().firstResponder.lock().get() == this; }

bool UIView::endEditing(bool) {
    auto current = animationState().firstResponder.lock();
    if (current && current->isDescendantOfView(this)) return current->resignFirstResponder();
    return true;
}

// ---------------------------------------------------------------------------
// Gestures

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->attachToView(shared());
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    (*it)->attachToView(nullptr);
    recognizers_.erase(it);
}

// ---------------------------------------------------------------------------
// Animations

void UIView::afterAnimation(double seconds, std::function<void()> work) {
    AnimationState& s = animationState();
    ++s.pending;
    std::uint64_t generation = s.generation;
    RunLoop::main().scheduleAfter(seconds, [work = std::move(work), generation] {
        AnimationState& st = animationState();
        if (st.generation == generation && st.pending > 0) --st.pending;
        if (work) work();
    });
}

void UIView::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                     std::function<void(bool)> completion) {
    AnimationState& s = animationState();
    if (!s.enabled) duration = delay = 0;
    s.records.push_back({duration, delay, options, false});
    ++s.depth;
    try {
        if (animations) animations();
    } catch (...) {
        --s.depth;
        throw;
    }
    --s.depth;
    afterAnimation(delay + duration, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

void UIView::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, 0, animations, std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&, double duration, unsigned options,
                                const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, options, animations, std::move(completion));
    animationState().records.back().transition = true;
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    bool was = animationState().enabled;
    animationState().enabled = false;
    try {
        if (actions) actions();
    } catch (...) {
        animationState().enabled = was;
        throw;
    }
    animationState().enabled = was;
}

bool UIView::areAnimationsEnabled() { return animationState().enabled; }
void UIView::setAnimationsEnabled(bool enabled) { animationState().enabled = enabled; }
bool UIView::isAnimating() { return animationState().depth > 0; }
std::size_t UIView::pendingAnimationCount() { return animationState().pending; }
std::vector<UIViewAnimationRecord> UIView::recordedAnimations() { return animationState().records; }
void UIView::clearRecordedAnimations() { animationState().records.clear(); }

std::string UIView::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    std::string out = format("<%@: %@; frame = (%g %g; %g %g)", className(), std::string(address), frame_.origin.x,
                             frame_.origin.y, frame_.size.width, frame_.size.height);
    if (tag_ != 0) out += format("; tag = %ld", tag_);
    if (hidden_) out += "; hidden = YES";
    return out + ">";
}

std::shared_ptr<CGContext> UIView::display() {
    auto context = std::make_shared<CGContext>(bounds_.size, UIScreen::mainScreen()->scale(), opaque_);
    UIGraphicsPushContext(context);
    drawRect(bounds_);
    UIGraphicsPopContext();
    needsDisplay_ = false;
    return context;
}

}  // namespace platform
