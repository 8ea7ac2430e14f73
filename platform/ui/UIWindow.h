#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

namespace platform {

class UIViewController;

// A window (the platform's UIWindow): the root controller's view fills it,
// presented controllers' views lie above it, and the application's key
// window is what the reader sees.
class UIWindow : public UIView {
public:
    explicit UIWindow(CGRect frame = CGRectZero);
    ~UIWindow() override;

    std::shared_ptr<UIViewController> rootViewController() const { return root_; }
    // The old root disappears and the new one appears (when the window is visible).
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    // Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }

    // Views of presented controllers, above the root view, in order.
    void addPresentedView(const std::shared_ptr<UIView>& view, CGSize preferredSize = {});
    void removePresentedView(const std::shared_ptr<UIView>& view);

    // Root, presented and child controllers that are on screen now, top last.
    std::vector<std::shared_ptr<UIViewController>> visibleControllers() const;

    void layoutSubviews() override;
    std::string className() const override { return "UIWindow"; }

private:
    std::shared_ptr<UIViewController> root_;
    double level_ = 0;
};

using UIWindowPtr = std::shared_ptr<UIWindow>;

}  // namespace platform
