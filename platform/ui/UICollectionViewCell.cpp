#include "platform/ui/UICollectionViewCell.h"

#include "platform/ui/UICollectionViewLayoutAttributes.h"

namespace platform {

void UICollectionReusableView::applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes) {
    setFrame(attributes.frame);
    setAlpha(attributes.alpha);
    setHidden(attributes.hidden);
}

UICollectionViewCell::UICollectionViewCell(CGRect frame)
    : UICollectionReusableView(frame), contentView_(std::make_shared<UIView>(CGRectMake(0, 0, frame.size.width, frame.size.height))) {}

std::shared_ptr<UIView> UICollectionViewCell::contentView() {
    if (!contentView_->superview()) insertSubview(contentView_, backgroundView_ ? 1 : 0);
    return contentView_;
}

void UICollectionViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

void UICollectionViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

void UICollectionViewCell::setFrame(CGRect frame) {
    UICollectionReusableView::setFrame(frame);
    contentView()->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    if (backgroundView_) backgroundView_->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

}  // namespace platform
