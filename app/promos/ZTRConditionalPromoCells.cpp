/*
 * Builds the table and the collection cell for a promo, each with one promo view filling its
 * content view. A working cell comes from make, which constructs the cell first because it needs
 * the content view to add the promo view to. A cell from the bare constructor has no promo view,
 * and its layout then does only the base class's part.
 */
#include "promos/ZTRConditionalPromoCells.h"

namespace {

std::shared_ptr<ZTRConditionalPromoView> addPromoViewTo(const std::shared_ptr<platform::UIView>& content) {
    auto view = ZTRConditionalPromoView::make(content->bounds());
    content->addSubview(view);
    return view;
}

}  // namespace

std::shared_ptr<ZTRConditionalPromoTableViewCell> ZTRConditionalPromoTableViewCell::make(std::string reuseIdentifier) {
    auto cell = std::make_shared<ZTRConditionalPromoTableViewCell>(std::move(reuseIdentifier));
    // Kept as a weak reference; the content view, as the parent, keeps the promo view alive.
    cell->conditionalPromoView_ = addPromoViewTo(cell->contentView());
    return cell;
}

ZTRConditionalPromoTableViewCell::ZTRConditionalPromoTableViewCell(std::string reuseIdentifier)
    : platform::UITableViewCell(platform::UITableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void ZTRConditionalPromoTableViewCell::layoutSubviews() {
    // The base layout goes first because it may resize the content view, whose bounds are copied
    // afterwards.
    platform::UITableViewCell::layoutSubviews();
    if (auto view = conditionalPromoView()) view->setFrame(contentView()->bounds());
}

std::shared_ptr<ZTRConditionalPromoCollectionViewCell> ZTRConditionalPromoCollectionViewCell::make(
    platform::CGRect frame) {
    auto cell = std::make_shared<ZTRConditionalPromoCollectionViewCell>(frame);
    cell->conditionalPromoView_ = addPromoViewTo(cell->contentView());
    return cell;
}

ZTRConditionalPromoCollectionViewCell::ZTRConditionalPromoCollectionViewCell(platform::CGRect frame)
    : platform::UICollectionViewCell(frame) {}

void ZTRConditionalPromoCollectionViewCell::layoutSubviews() {
    platform::UICollectionViewCell::layoutSubviews();
    if (auto view = conditionalPromoView()) view->setFrame(contentView()->bounds());
}
