#pragma once

#include <memory>
#include <string>

#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UITableViewCell.h"
#include "promos/ZTRConditionalPromoView.h"

// The iPhone door's promo row: a cell that holds one promo view filling its
// content view. The door fills the view and paints the content view.
class ZTRConditionalPromoTableViewCell : public platform::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ConditionalPromoCell";

    // The cell with its promo view in place (the table's prototype).
    static std::shared_ptr<ZTRConditionalPromoTableViewCell> make(std::string reuseIdentifier = kReuseIdentifier);
    explicit ZTRConditionalPromoTableViewCell(std::string reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<ZTRConditionalPromoView> conditionalPromoView() const { return conditionalPromoView_.lock(); }
    void layoutSubviews() override;

    std::string className() const override { return "ZTRConditionalPromoTableViewCell"; }

private:
    std::weak_ptr<ZTRConditionalPromoView> conditionalPromoView_;
};

// The iPad door's promo item, in the same manner.
class ZTRConditionalPromoCollectionViewCell : public platform::UICollectionViewCell {
public:
    static std::shared_ptr<ZTRConditionalPromoCollectionViewCell> make(platform::CGRect frame = platform::CGRectZero);
    explicit ZTRConditionalPromoCollectionViewCell(platform::CGRect frame = platform::CGRectZero);

    std::shared_ptr<ZTRConditionalPromoView> conditionalPromoView() const { return conditionalPromoView_.lock(); }
    void layoutSubviews() override;

    std::string className() const override { return "ZTRConditionalPromoCollectionViewCell"; }

private:
    std::weak_ptr<ZTRConditionalPromoView> conditionalPromoView_;
};
