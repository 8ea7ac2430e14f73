/*
 * Sets the content view's frame again on each bounds change.
 */
#include "shell/ZTRCollectionViewCell.h"

void ZTRCollectionViewCell::setBounds(platform::CGRect bounds) {
    platform::UICollectionViewCell::setBounds(bounds);
    contentView()->setFrame(bounds);
}
