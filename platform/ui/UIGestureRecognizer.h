#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

class UIView;
class UIGestureRecognizer;

enum class UIGestureRecognizerState { Possible = 0, Began, Changed, Ended, Cancelled, Failed };
inline constexpr UIGestureRecognizerState UIGestureRecognizerStateRecognized = UIGestureRecognizerState::Ended;

// Optional answers: nothing means the delegate does not answer.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer&) { return std::nullopt; }
    virtual std::optional<bool> shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                                  UIGestureRecognizer&) {
        return std::nullopt;
    }
};

// A gesture recogniser with target actions (the platform's
// UIGestureRecognizer). No touches exist here: the simulate* drivers of the
// subclasses play a recognised gesture, asking the delegate first.
class UIGestureRecognizer : public Object {
public:
    using Action = std::function<void(UIGestureRecognizer&)>;
    using TargetId = std::size_t;

    UIGestureRecognizer() = default;
    explicit UIGestureRecognizer(Action action, std::string actionName = {});

    TargetId addTarget(Action action, std::string actionName = {});
    void removeTarget(TargetId id);
    void removeAllTargets() { targets_.clear(); }
    // Names given with the targets (what a storyboard would call the selectors).
    std::vector<std::string> actionNames() const;

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }
    // Where the gesture happened, in a view's coordinates (nullptr: the window's).
    CGPoint locationInView(const UIView* view) const;
    // True when the recogniser could take a gesture now: enabled, on a
    // visible interactive view, and the delegate lets it begin.
    bool canBegin();

    // The view keeps its recognisers; this links back (weakly).
    void attachToView(const std::shared_ptr<UIView>& view) { view_ = view; }

    std::string className() const override { return "UIGestureRecognizer"; }

protected:
    // Plays one gesture through the given states; false when it did not begin.
    bool play(CGPoint location, const std::vector<UIGestureRecognizerState>& states,
              const std::function<void(std::size_t step)>& beforeStep = {});

private:
    struct Target {
        TargetId id;
        Action action;
        std::string name;
    };
    std::vector<Target> targets_;
    TargetId nextId_ = 1;
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    CGPoint location_;
};

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    // A tap at a point of the view (default: its centre).
    bool simulateTap(std::optional<CGPoint> location = std::nullopt);
    std::string className() const override { return "UITapGestureRecognizer"; }
};

enum UISwipeGestureRecognizerDirection : unsigned {
    UISwipeGestureRecognizerDirectionRight = 1u << 0,
    UISwipeGestureRecognizerDirectionLeft = 1u << 1,
    UISwipeGestureRecognizerDirectionUp = 1u << 2,
    UISwipeGestureRecognizerDirectionDown = 1u << 3,
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    // A swipe that this recogniser takes only when its direction includes it.
    bool simulateSwipe(unsigned direction);
    std::string className() const override { return "UISwipeGestureRecognizer"; }

private:
    unsigned direction_ = UISwipeGestureRecognizerDirectionRight;
};

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    CGPoint translationInView(const UIView*) const { return translation_; }
    void setTranslation(CGPoint translation, const UIView*) { translation_ = translation; }
    CGPoint velocityInView(const UIView*) const { return velocity_; }
    // A pan through the translations given (began at the first, changed at
    // the others, ended after the last), ending with a velocity.
    bool simulatePan(const std::vector<CGPoint>& translations, CGPoint velocity = {});
    std::string className() const override { return "UIPanGestureRecognizer"; }

private:
    CGPoint translation_;
    CGPoint velocity_;
};

// The edge pan of the navigation controller's interactive pop.
class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    using UIPanGestureRecognizer::UIPanGestureRecognizer;
    std::string className() const override { return "UIScreenEdgePanGestureRecognizer"; }
};

class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    double minimumPressDuration = 0.5;
    bool simulateLongPress(std::optional<CGPoint> location = std::nullopt);
    std::string className() const override { return "UILongPressGestureRecognizer"; }
};

using UIGestureRecognizerPtr = std::shared_ptr<UIGestureRecognizer>;

}  // namespace platform
