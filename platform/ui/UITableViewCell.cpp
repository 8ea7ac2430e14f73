#include "platform/ui/UITableViewCell.h"

#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace platform {

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<UIView>(CGRectMake(0, 0, 320, 44))) {
    // The content view joins the cell on first use: a view needs its shared owner to adopt subviews.
}

std::shared_ptr<UIView> UITableViewCell::contentView() {
    if (!contentView_->superview()) insertSubview(contentView_, 0);
    return contentView_;
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, contentView_->bounds().size.width - 30, 43.5));
        if (!contentView_->superview()) insertSubview(contentView_, 0);
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    if (style_ == UITableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<UILabel>(CGRectMake(15, 22, contentView_->bounds().size.width - 30, 20));
        detailTextLabel_->setFont(Font::systemFontOfSize(style_ == UITableViewCellStyle::Subtitle ? 12 : 17));
        if (style_ == UITableViewCellStyle::Value1) detailTextLabel_->setTextColor(UIColor::grayColor());
        if (!contentView_->superview()) insertSubview(contentView_, 0);
        contentView_->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>(CGRectZero);
        if (!contentView_->superview()) insertSubview(contentView_, 0);
        contentView_->addSubview(imageView_);
    }
    return imageView_;
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

void UITableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

void UITableViewCell::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    if (!contentView_->superview()) insertSubview(contentView_, 0);
    contentView_->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    if (backgroundView_) backgroundView_->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 28)),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<UIView>(CGRectMake(0, 0, 320, 28))) {}

std::shared_ptr<UIView> UITableViewHeaderFooterView::contentView() {
    if (!contentView_->superview()) insertSubview(contentView_, 0);
    return contentView_;
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<UILabel>(CGRectMake(15, 0, 290, 28));
        if (!contentView_->superview()) insertSubview(contentView_, 0);
        contentView_->addSubview(textLabel_);
    }
    return textLabel_;
}

}  // namespace platform
