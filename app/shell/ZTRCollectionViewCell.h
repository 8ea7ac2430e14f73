#pragma once

#include <string>

#include "platform/ui/UICollectionViewCell.h"

// A collection cell whose content view always covers the whole cell.
class ZTRCollectionViewCell : public platform::UICollectionViewCell {
public:
    using platform::UICollectionViewCell::UICollectionViewCell;
    void setBounds(platform::CGRect bounds) override;
    std::string className() const override { return "ZTRCollectionViewCell"; }
};
