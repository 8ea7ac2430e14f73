#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The title block of the story headers: an enterprise label, the title, a
// date line and a byline, kept at fixed insets with a gap under the title.
// The story screens fill the labels and set their fonts.
class ZTRContentTitleView : public platform::UIView {
public:
    static constexpr float kDefaultInsetBetweenLabels = 12;

    // initWithFrame:insets:insetBetweenLabels: a white view laid out by
    // constraints (no autoresizing ones) with its four labels.
    static std::shared_ptr<ZTRContentTitleView> make(platform::CGRect frame, platform::UIEdgeInsets insets,
                                                     float insetBetweenLabels);
    // initWithFrame: zero insets and the default gap.
    static std::shared_ptr<ZTRContentTitleView> make(platform::CGRect frame);

    const std::shared_ptr<platform::UILabel>& enterpriseLabel() const { return enterpriseLabel_; }
    const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::UILabel>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<platform::UILabel>& authorLabel() const { return authorLabel_; }
    platform::UIEdgeInsets contentInset() const { return contentInset_; }
    float insetBetweenTitleAndSubTitleLabel() const { return insetBetweenLabels_; }
    void setInsetBetweenTitleAndSubTitleLabel(float gap) { insetBetweenLabels_ = gap; }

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
};
