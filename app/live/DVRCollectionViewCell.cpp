/*
 * Builds a strip cell's picture and two labels on first access and stacks them to fit the cell's
 * frame. The content view owns the three views; the cell keeps weak pointers, which the accessors
 * lock.
 */
#include "live/DVRCollectionViewCell.h"

void DVRCollectionViewCell::awakeFromNib() {
    if (awake_) return;
    // Set before the closing setFrame() call, which skips the layout while awake_ is false.
    awake_ = true;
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
    title->setText("");
    meta->setText("");
    setFrame(frame());
}

std::shared_ptr<platform::UILabel> DVRCollectionViewCell::metaLabel() {
    awakeFromNib();
    return metaLabel_.lock();
}

std::shared_ptr<platform::UILabel> DVRCollectionViewCell::titleLabel() {
    awakeFromNib();
    return titleLabel_.lock();
}

std::shared_ptr<platform::UIImageView> DVRCollectionViewCell::thumbImageView() {
    awakeFromNib();
    return thumbImageView_.lock();
}

void DVRCollectionViewCell::setFrame(platform::CGRect frame) {
    UICollectionViewCell::setFrame(frame);
    if (!awake_) return;
    double w = frame.size.width, h = frame.size.height;
    // The shares 0.6, 0.28 and 0.12 add up to the full height: a cell 50 high gives 30, 14 and 6,
    // starting at 0, 30 and 44.
    if (auto thumb = thumbImageView_.lock()) thumb->setFrame(platform::CGRectMake(0, 0, w, h * 0.6));
    if (auto title = titleLabel_.lock()) title->setFrame(platform::CGRectMake(0, h * 0.6, w, h * 0.28));
    if (auto meta = metaLabel_.lock()) meta->setFrame(platform::CGRectMake(0, h * 0.88, w, h * 0.12));
}
