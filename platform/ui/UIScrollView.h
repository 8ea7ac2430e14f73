#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/ui/UIView.h"

namespace platform {

class UIScrollView;
class UIRefreshControl;

// The scroll view's delegate (all methods optional, doing nothing).
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) {}
    virtual void scrollViewWillBeginDragging(UIScrollView&) {}
    virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint velocity, CGPoint& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(UIScrollView&, bool decelerate) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) { return nullptr; }
};

// A scroll view (the platform's UIScrollView): the content offset is the
// bounds origin. Drag drivers play a reader's drag with the delegate calls
// in the platform's order, including paging, bouncing back from beyond the
// edges and the pull of a refresh control.
class UIScrollView : public UIView {
public:
    using UIView::UIView;
    ~UIScrollView() override;

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    // Moves the content (no clamping, as on the platform); scrollViewDidScroll
    // when it moved; animated moves end with scrollViewDidEndScrollingAnimation
    // on the clock.
    virtual void setContentOffset(CGPoint offset, bool animated = false);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets insets) { contentInset_ = insets; }
    UIEdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { indicatorInsets_ = insets; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale) { zoomScale_ = scale; }
    bool isDragging() const { return dragging_; }
    bool isTracking() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }
    // The refresh control set here or added as a subview.
    std::shared_ptr<UIRefreshControl> refreshControl() const;
    void setRefreshControl(const std::shared_ptr<UIRefreshControl>& control);

    // The offsets the content can rest at.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;
    CGPoint clampedContentOffset(CGPoint offset) const;
    void scrollRectToVisible(CGRect rect, bool animated);

    // A reader's drag that ends with the content at `offset`, releasing with
    // a velocity (points per millisecond, as the delegate gets it). Paging
    // snaps to pages; a drag beyond the edges bounces back; a pull down past
    // 60 points above the top starts the refresh control.
    bool drag(CGPoint offset, CGPoint velocity = {}, bool decelerate = false);
    // Drags by a distance from the current offset.
    bool dragBy(double dx, double dy, bool decelerate = false);
    bool pullToRefresh();

    // Observers of the content size (the platform's key-value observing of "contentSize").
    std::size_t addContentSizeObserver(std::function<void(CGSize)> observer);
    void removeContentSizeObserver(std::size_t id);

    std::string className() const override { return "UIScrollView"; }

protected:
    void notifyDidScroll();

private:
    CGSize contentSize_;
    UIEdgeInsets contentInset_;
    UIEdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    double decelerationRate_ = 0.998;
    double zoomScale_ = 1;
    bool dragging_ = false;
    bool decelerating_ = false;
    std::weak_ptr<UIScrollViewDelegate> delegate_;
    std::weak_ptr<UIRefreshControl> refreshControl_;
    std::map<std::size_t, std::function<void(CGSize)>> sizeObservers_;
    std::size_t nextObserver_ = 1;
};

using UIScrollViewPtr = std::shared_ptr<UIScrollView>;

}  // namespace platform
