#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UIRefreshControl.h"

namespace platform {
namespace {

constexpr int kDragSteps = 4;
// How far past the top a pull must go to start a refresh.
constexpr double kRefreshPull = 60;
constexpr double kScrollAnimationDuration = 0.3;

}  // namespace

UIScrollView::~UIScrollView() = default;

void UIScrollView::setContentSize(CGSize size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
    auto observers = sizeObservers_;
    for (auto& [id, observer] : observers)
        if (observer) observer(size);
}

void UIScrollView::notifyDidScroll() {
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    CGRect b = bounds();
    if (b.origin == offset) return;
    auto keep = shared();
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    notifyDidScroll();
    if (animated) {
        std::weak_ptr<UIScrollView> weak = shared<UIScrollView>();
        afterAnimation(kScrollAnimationDuration, [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
        });
    }
}

std::shared_ptr<UIRefreshControl> UIScrollView::refreshControl() const {
    if (auto control = refreshControl_.lock()) return control;
    for (const auto& sub : subviews())
        if (auto control = std::dynamic_pointer_cast<UIRefreshControl>(sub)) return control;
    return nullptr;
}

void UIScrollView::setRefreshControl(const std::shared_ptr<UIRefreshControl>& control) {
    if (auto old = refreshControl_.lock()) old->removeFromSuperview();
    refreshControl_ = control;
    if (control) addSubview(control);
}

CGPoint UIScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

CGPoint UIScrollView::maximumContentOffset() const {
    CGPoint min = minimumContentOffset();
    double maxX = contentSize_.width + contentInset_.right - bounds().size.width;
    double maxY = contentSize_.height + contentInset_.bottom - bounds().size.height;
    return {std::max(min.x, maxX), std::max(min.y, maxY)};
}

CGPoint UIScrollView::clampedContentOffset(CGPoint offset) const {
    CGPoint min = minimumContentOffset();
    CGPoint max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    if (rect.maxY() > offset.y + size.height) offset.y = rect.maxY() - size.height;
    if (rect.minY() < offset.y) offset.y = rect.minY();
    if (rect.maxX() > offset.x + size.width) offset.x = rect.maxX() - size.width;
    if (rect.minX() < offset.x) offset.x = rect.minX();
    setContentOffset(clampedContentOffset(offset), animated);
}

bool UIScrollView::drag(CGPoint offset, CGPoint velocity, bool decelerate) {
    if (!scrollEnabled_ || !isUserInteractionEnabled()) return false;
    auto keep = shared();
    CGPoint start = contentOffset();
    if (!bounces_) offset = clampedContentOffset(offset);
    dragging_ = true;
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
    for (int step = 1; step <= kDragSteps; ++step) {
        double t = static_cast<double>(step) / kDragSteps;
        setContentOffset({start.x + (offset.x - start.x) * t, start.y + (offset.y - start.y) * t});
    }
    // Where the content would come to rest.
    CGPoint target = offset;
    if (decelerate) {
        // The platform's projection of a release: velocity (points per ms) x rate / (1 - rate).
        double factor = decelerationRate_ / (1 - decelerationRate_);
        target = {offset.x + velocity.x * factor, offset.y + velocity.y * factor};
    }
    if (pagingEnabled_) {
        CGSize page = bounds().size;
        auto snap = [](double value, double pageSize, double v) {
            if (pageSize <= 0) return value;
            double pages = value / pageSize;
            double rounded = v > 0 ? std::ceil(pages) : (v < 0 ? std::floor(pages) : std::round(pages));
            return rounded * pageSize;
        };
        target = {snap(target.x, page.width, velocity.x), snap(target.y, page.height, velocity.y)};
    }
    target = clampedContentOffset(target);
    if (auto d = delegate_.lock()) d->scrollViewWillEndDragging(*this, velocity, target);
    // A pull far enough above the top starts the refresh control.
    auto refresh = refreshControl();
    if (refresh && offset.y <= minimumContentOffset().y - kRefreshPull && !refresh->isRefreshing() &&
        refresh->isEnabled()) {
        refresh->beginRefreshing();
        refresh->sendActionsForControlEvents(UIControlEventValueChanged);
    }
    bool settles = decelerate || !(target == contentOffset());
    dragging_ = false;
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, settles);
    if (settles) {
        decelerating_ = true;
        if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
        setContentOffset(target);
        decelerating_ = false;
        if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
    }
    return true;
}

bool UIScrollView::dragBy(double dx, double dy, bool decelerate) {
    CGPoint o = contentOffset();
    return drag({o.x + dx, o.y + dy}, {}, decelerate);
}

bool UIScrollView::pullToRefresh() {
    CGPoint o = contentOffset();
    return drag({o.x, minimumContentOffset().y - kRefreshPull - 20});
}

std::size_t UIScrollView::addContentSizeObserver(std::function<void(CGSize)> observer) {
    std::size_t id = nextObserver_++;
    sizeObservers_[id] = std::move(observer);
    return id;
}

void UIScrollView::removeContentSizeObserver(std::size_t id) { sizeObservers_.erase(id); }

}  // namespace platform
