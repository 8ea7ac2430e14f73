/*
 * Builds the picture and title views that both header kinds share, then positions them in two
 * parallel ways: a constraint set activated on the first update pass, and frames written by hand
 * on each layout pass. Both come from ZTRArticleHeaderLayout, chosen by kind and device.
 * setUpHeader must run first, since loading, measuring and layout dereference the views it
 * creates. Subclasses join in through extraConstraints and placeExtras.
 */
#include "story/headers/ZTRArticleHeaderView.h"

#include "common/utilities/ZTRViewUtil.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"

ZTRArticleHeaderView::ZTRArticleHeaderView(platform::CGRect frame, ZTRArticleHeaderLayout::Kind kind)
    : platform::UIView(frame), kind_(kind) {}

bool ZTRArticleHeaderView::isPad() { return platform::UIDevice::currentDevice()->isPad(); }

void ZTRArticleHeaderView::setUpHeader(const std::string& boxText) {
    setBackgroundColor(platform::UIColor::whiteColor());
    setTranslatesAutoresizingMaskIntoConstraints(false);
    imageView_ = std::make_shared<platform::UIImageView>();
    imageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    boxLabel_ = std::make_shared<platform::UILabel>();
    boxLabel_->setText(boxText);
    imageView_->addSubview(boxLabel_);
    addSubview(imageView_);
    titleView_ = ZTRViewUtil::createTitleViewForSize(isPad() ? 2 : 1);
    addSubview(titleView_);
}

bool ZTRArticleHeaderView::setImageURL(const std::string& url, std::function<void(bool shown)> finished) {
    // An earlier picture may have hidden the box, so each new load brings it back until that load
    // reports a shown picture.
    boxLabel_->setHidden(false);
    // Held weakly, so a load that outlives the header skips the label but still runs `finished`.
    std::weak_ptr<platform::UILabel> box = boxLabel_;
    return ZTRArticleHeaderLayout::loadImage(imageView_, url, [box, finished](bool shown) {
        if (auto label = box.lock()) label->setHidden(shown);
        if (finished) finished(shown);
    });
}

double ZTRArticleHeaderView::preferredHeightForWidth(double width) const {
    return ZTRArticleHeaderLayout::phoneHeight(kind_, width, titleView_->fittingHeightForWidth(width));
}

void ZTRArticleHeaderView::updateConstraints() {
    if (!built_) {
        auto set = ZTRArticleHeaderLayout::constraints(kind_, isPad(), shared<platform::UIView>(), imageView_,
                                                       titleView_);
        // Extras join the same stored set, so removing headerConstraints_ from the view later
        // takes them out too.
        for (auto& extra : extraConstraints()) set.push_back(std::move(extra));
        for (const auto& constraint : set) constraint->setActive(true);
        addConstraints(set);
        headerConstraints_ = std::move(set);
        built_ = true;
    }
    platform::UIView::updateConstraints();
}

void ZTRArticleHeaderView::layoutSubviews() {
    platform::UIView::layoutSubviews();
    auto f = ZTRArticleHeaderLayout::frames(kind_, isPad(), bounds().size);
    imageView_->setFrame(f.image);
    boxLabel_->setFrame(platform::CGRectMake(0, 0, f.image.size.width, f.image.size.height));
    titleView_->setFrame(f.titleView);
    titleView_->setNeedsLayout();
    placeExtras(f);
}
