#include "live/DVRCollectionViewCell.h"

DVRCollectionViewCell::DVRCollectionViewCell() {
    auto content = contentView();
    auto thumb = std::make_shared<platform::UIImageView>(platform::CGRectMake(0, 0, 50, 30));
    auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(0, 30, 50, 10));
    auto meta = std::make_shared<platform::UILabel>(platform::CGRectMake(0, 40, 50, 10));
    title->setNumberOfLines(2);
    content->addSubview(thumb);
    content->addSubview(title);
    content->addSubview(meta);
    thumbImageView_ = thumb;
    titleLabel_ = title;
    metaLabel_ = meta;
    // Woken from its nib with both texts cleared.
    title->setText("");
    meta->setText("");
}

void DVRCollectionViewCell::setFrame(platform::CGRect frame) {
    UICollectionViewCell::setFrame(frame);
    double w = frame.size.width, h = frame.size.height;
    if (auto thumb = thumbImageView()) thumb->setFrame(platform::CGRectMake(0, 0, w, h * 0.6));
    if (auto title = titleLabel()) title->setFrame(platform::CGRectMake(0, h * 0.6, w, h * 0.28));
    if (auto meta = metaLabel()) meta->setFrame(platform::CGRectMake(0, h * 0.88, w, h * 0.12));
}
