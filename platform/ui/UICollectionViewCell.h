#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

namespace platform {

class UICollectionViewLayoutAttributes;

// A view a collection view reuses (the platform's UICollectionReusableView).
class UICollectionReusableView : public UIView {
public:
    using UIView::UIView;
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    // Called before the collection view hands the view out again.
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);
    std::string className() const override { return "UICollectionReusableView"; }

private:
    std::string reuseIdentifier_;
};

// A collection item's view (the platform's UICollectionViewCell).
class UICollectionViewCell : public UICollectionReusableView {
public:
    explicit UICollectionViewCell(CGRect frame = CGRectMake(0, 0, 50, 50));

    // The view that holds the cell's content (added to the cell on first use).
    std::shared_ptr<UIView> contentView();
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> view) { selectedBackgroundView_ = std::move(view); }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    // The base clears the selection and highlight.
    void prepareForReuse() override;
    void setFrame(CGRect frame) override;
    std::string className() const override { return "UICollectionViewCell"; }

private:
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

using UICollectionViewCellPtr = std::shared_ptr<UICollectionViewCell>;

}  // namespace platform
