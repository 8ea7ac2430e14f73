#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

class CALayer;
class CGContext;
class NSLayoutConstraint;
class UIColor;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum class UIViewContentMode {
    ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Redraw = 3, Center = 4, Top = 5, Bottom = 6,
    Left = 7, Right = 8, TopLeft = 9, TopRight = 10, BottomLeft = 11, BottomRight = 12,
};

// Animation options (the platform's bit values).
enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionNone = 0,
    UIViewAnimationOptionAllowUserInteraction = 1u << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1u << 2,
    UIViewAnimationOptionCurveEaseInOut = 0u << 16,
    UIViewAnimationOptionCurveEaseIn = 1u << 16,
    UIViewAnimationOptionCurveEaseOut = 2u << 16,
    UIViewAnimationOptionCurveLinear = 3u << 16,
    UIViewAnimationOptionTransitionNone = 0u << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1u << 20,
    UIViewAnimationOptionTransitionFlipFromRight = 2u << 20,
    UIViewAnimationOptionTransitionCurlUp = 3u << 20,
    UIViewAnimationOptionTransitionCurlDown = 4u << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5u << 20,
    UIViewAnimationOptionTransitionFlipFromTop = 6u << 20,
    UIViewAnimationOptionTransitionFlipFromBottom = 7u << 20,
};

// One animation the views ran: kept so that tests can read durations and options.
struct UIViewAnimationRecord {
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    bool transition = false;
};

// A view (the platform's UIView): geometry, hierarchy, tag, visibility,
// colours, layer, constraints kept as data, layout passes and gesture
// recognisers. Views are always held by shared_ptr; the superview, the
// owning controller and the window are weak back-pointers.
class UIView : public Object {
public:
    explicit UIView(CGRect frame = CGRectZero);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    template <class T = UIView>
    std::shared_ptr<T> shared() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T = UIView>
    std::shared_ptr<const T> shared() const {
        return std::dynamic_pointer_cast<const T>(shared_from_this());
    }

    // --- Geometry ---
    CGRect frame() const { return frame_; }
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(CGPoint center);
    const CGAffineTransform& transform() const { return transform_; }
    void setTransform(const CGAffineTransform& transform) { transform_ = transform; }
    CGPoint convertPoint(CGPoint point, const UIView* toView) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* fromView) const;
    CGRect convertRect(CGRect rect, const UIView* toView) const;
    CGRect convertRectFromView(CGRect rect, const UIView* fromView) const;
    // The deepest visible, interactive subview at a point of this view, or nullptr.
    std::shared_ptr<UIView> hitTest(CGPoint point);

    // --- Identity and state ---
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // This view when its tag matches, else the first match depth-first in subview order.
    std::shared_ptr<UIView> viewWithTag(long tag);
    template <class T>
    std::shared_ptr<T> viewWithTagAs(long tag) {
        return std::dynamic_pointer_cast<T>(viewWithTag(tag));
    }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::shared_ptr<UIColor> color);
    // The view's own tint, else the superview's, else the system blue.
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool on) { translatesAutoresizing_ = on; }
    UIEdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(UIEdgeInsets margins) { layoutMargins_ = margins; }
    bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
    void setPreservesSuperviewLayoutMargins(bool on) { preservesSuperviewLayoutMargins_ = on; }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
    // Visible: not hidden and not fully transparent, up to the window.
    bool isVisibleInHierarchy() const;

    // --- Hierarchy ---
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void exchangeSubviewAtIndex(std::size_t first, std::size_t second);
    bool isDescendantOfView(const UIView* view) const;
    std::shared_ptr<UIWindow> window() const;
    // The controller whose root view this is, if any.
    std::shared_ptr<UIViewController> viewController() const { return controller_.lock(); }
    void setViewController(const std::shared_ptr<UIViewController>& controller) { controller_ = controller; }

    // --- Layer and constraints ---
    const std::shared_ptr<CALayer>& layer() const { return layer_; }
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    void setNeedsUpdateConstraints() { needsUpdateConstraints_ = true; }
    bool needsUpdateConstraints() const { return needsUpdateConstraints_; }
    void updateConstraintsIfNeeded();
    // Subclasses build their constraints here and call the base last.
    virtual void updateConstraints() { needsUpdateConstraints_ = false; }

    // --- Layout ---
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Updates constraints, then runs layoutSubviews here and below where marked
    // (with the owning controller's will/did-layout callbacks around it).
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    virtual CGSize intrinsicContentSize() const { return {-1, -1}; }

    // --- Drawing ---
    // Custom drawing into the current context (UIGraphicsGetCurrentContext); the base draws nothing.
    virtual void drawRect(CGRect rect) {}
    // Marks the view for redrawing; each request is counted.
    void setNeedsDisplay() {
        needsDisplay_ = true;
        ++displayRequests_;
    }
    bool needsDisplay() const { return needsDisplay_; }
    std::size_t displayRequests() const { return displayRequests_; }
    // Draws the view into a new recording context of its bounds and clears the mark.
    std::shared_ptr<CGContext> display();

    // --- First responder ---
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder in this view's tree.
    bool endEditing(bool force);

    // --- Gestures ---
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // --- Hooks ---
    // Runs once a nib has made the view and connected its outlets.
    virtual void awakeFromNib() {}
    virtual void willMoveToSuperview(UIView* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* newWindow) {}
    // Overrides call the base: it tells the owning controller (child appearance).
    virtual void didMoveToWindow();
    virtual void didAddSubview(UIView* subview) {}
    virtual void willRemoveSubview(UIView* subview) {}

    // --- Animations ---
    // The changes apply at once; the completion runs on the run loop's clock
    // after delay + duration (a later turn of the loop when both are 0).
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                   const std::function<void()>& animations,
                                   std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);
    // Inside an animation block.
    static bool isAnimating();
    // Completions (of animations and of controller transitions) not yet run.
    static std::size_t pendingAnimationCount();
    static std::vector<UIViewAnimationRecord> recordedAnimations();
    static void clearRecordedAnimations();
    // Schedules UI work that belongs to an animation (transitions of controllers use it).
    static void afterAnimation(double seconds, std::function<void()> work);

    std::string className() const override { return "UIView"; }
    std::string description() const override;

protected:
    // Tells this view and everything under it that the window changed.
    void moveToWindow(UIWindow* oldWindow, UIWindow* newWindow);

private:
    void detachFromSuperview();

    CGRect frame_;
    CGRect bounds_;
    CGAffineTransform transform_;
    long tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    bool opaque_ = true;
    std::shared_ptr<UIColor> backgroundColor_;
    std::shared_ptr<UIColor> tintColor_;
    bool userInteractionEnabled_ = true;
    bool clipsToBounds_ = false;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    unsigned autoresizingMask_ = 0;
    bool translatesAutoresizing_ = true;
    UIEdgeInsets layoutMargins_{8, 8, 8, 8};
    bool preservesSuperviewLayoutMargins_ = false;
    std::string accessibilityLabel_;
    std::string accessibilityIdentifier_;
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::weak_ptr<UIViewController> controller_;
    std::shared_ptr<CALayer> layer_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
    bool needsLayout_ = true;
    bool needsUpdateConstraints_ = true;
    bool needsDisplay_ = false;
    std::size_t displayRequests_ = 0;
};

using UIViewPtr = std::shared_ptr<UIView>;

}  // namespace platform
