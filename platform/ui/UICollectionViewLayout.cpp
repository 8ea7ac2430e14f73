#include "platform/ui/UICollectionViewLayout.h"

#include "platform/ui/UICollectionView.h"

namespace platform {

void UICollectionViewLayout::invalidateLayout() {
    needsPrepare_ = true;
    if (auto view = collectionView_.lock()) view->setNeedsLayout();
}

void UICollectionViewLayout::prepareIfNeeded() {
    if (!needsPrepare_) return;
    needsPrepare_ = false;
    prepareLayout();
}

}  // namespace platform
