#pragma once

#include <algorithm>

#include "platform/ui/UIControl.h"

namespace platform {

// Page dots (the platform's UIPageControl).
class UIPageControl : public UIControl {
public:
    using UIControl::UIControl;

    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long pages) {
        pages_ = pages < 0 ? 0 : pages;
        setCurrentPage(current_);
    }
    long currentPage() const { return current_; }
    void setCurrentPage(long page) { current_ = pages_ == 0 ? 0 : std::clamp(page, 0L, pages_ - 1); }
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on) { hidesForSinglePage_ = on; }
    std::shared_ptr<UIColor> pageIndicatorTintColor() const { return indicatorTint_; }
    void setPageIndicatorTintColor(std::shared_ptr<UIColor> c) { indicatorTint_ = std::move(c); }
    std::shared_ptr<UIColor> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::shared_ptr<UIColor> c) { currentTint_ = std::move(c); }
    // The reader taps a dot: value-changed when the page changes.
    bool tapPage(long page) {
        if (!isTouchable() || page < 0 || page >= pages_ || page == current_) return false;
        current_ = page;
        sendActionsForControlEvents(UIControlEventValueChanged);
        return true;
    }

    std::string className() const override { return "UIPageControl"; }

private:
    long pages_ = 0;
    long current_ = 0;
    bool hidesForSinglePage_ = false;
    std::shared_ptr<UIColor> indicatorTint_;
    std::shared_ptr<UIColor> currentTint_;
};

}  // namespace platform
