#pragma once

#include "platform/ui/UIView.h"

namespace platform {

enum class UIActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

// A spinner (the platform's UIActivityIndicatorView): hidden while stopped
// unless hidesWhenStopped is off.
class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::White)
        : UIView(CGRectMake(0, 0, style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20,
                            style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20)),
          style_(style) {
        setHidden(true);
    }

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) { style_ = style; }
    std::shared_ptr<UIColor> color() const { return color_; }
    void setColor(std::shared_ptr<UIColor> color) { color_ = std::move(color); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on) {
        hidesWhenStopped_ = on;
        if (on && !animating_) setHidden(true);
    }
    bool isAnimating() const { return animating_; }
    void startAnimating() {
        animating_ = true;
        setHidden(false);
    }
    void stopAnimating() {
        animating_ = false;
        if (hidesWhenStopped_) setHidden(true);
    }

    std::string className() const override { return "UIActivityIndicatorView"; }

private:
    UIActivityIndicatorViewStyle style_;
    std::shared_ptr<UIColor> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace platform
