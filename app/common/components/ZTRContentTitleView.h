#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The title block of the story headers: an enterprise label, the title, a
// date line and a byline, kept at fixed insets with a gap under the title.
// The story screens fill the labels with attributed texts.
//
// The constraint set is built once in updateConstraints() and kept until
// invalidateConstraints(). No solver runs here, so layoutSubviews() places
// the labels by the same rules the set states.
class ZTRContentTitleView : public platform::UIView {
public:
    static constexpr float kDefaultInsetBetweenLabels = 12;
    // Between the date line and the byline, and from the enterprise label's bottom to the title.
    static constexpr double kSubTitleToAuthorGap = 7;
    static constexpr double kEnterpriseToTitleGap = 17;

    // initWithFrame:insets:insetBetweenLabels: a white view laid out by
    // constraints (no autoresizing ones) with its four labels.
    static std::shared_ptr<ZTRContentTitleView> make(platform::CGRect frame, platform::UIEdgeInsets insets,
                                                     float insetBetweenLabels);
    // initWithFrame: (and initWithCoder: with a zero frame): zero insets and the default gap.
    static std::shared_ptr<ZTRContentTitleView> make(platform::CGRect frame);

    const std::shared_ptr<platform::UILabel>& enterpriseLabel() const { return enterpriseLabel_; }
    const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::UILabel>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<platform::UILabel>& authorLabel() const { return authorLabel_; }
    platform::UIEdgeInsets contentInset() const { return contentInset_; }
    float insetBetweenTitleAndSubTitleLabel() const { return insetBetweenLabels_; }
    // Stores the gap; a changed gap rebuilds the constraint set.
    void setInsetBetweenTitleAndSubTitleLabel(float gap);

    // The built constraint set (the property "constraints"); empty until built
    // and after invalidateConstraints().
    const std::vector<platform::NSLayoutConstraintPtr>& titleConstraints() const { return titleConstraints_; }
    bool hasBuiltConstraints() const { return built_; }
    // Removes the set from the view, forgets it and asks for a constraint update.
    void invalidateConstraints();

    // Whether the block's own bottom is pinned to the byline (not on iPad,
    // where the holder gives the block its height).
    static bool pinsBottom();
    // The height the labels need at a width: top inset, title, gap, date
    // line, 7, byline, bottom inset.
    double fittingHeightForWidth(double width) const;

    void updateConstraints() override;
    void layoutSubviews() override;

    std::string className() const override { return "ZTRContentTitleView"; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRContentTitleView(Token, platform::CGRect frame, platform::UIEdgeInsets insets, float gap)
        : platform::UIView(frame), contentInset_(insets), insetBetweenLabels_(gap) {}

private:
    std::shared_ptr<platform::UILabel> enterpriseLabel_;
    std::shared_ptr<platform::UILabel> titleLabel_;
    std::shared_ptr<platform::UILabel> subTitleLabel_;
    std::shared_ptr<platform::UILabel> authorLabel_;
    platform::UIEdgeInsets contentInset_;
    float insetBetweenLabels_;
    std::vector<platform::NSLayoutConstraintPtr> titleConstraints_;
    bool built_ = false;
};
