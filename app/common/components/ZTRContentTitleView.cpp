#include "common/components/ZTRContentTitleView.h"

#include <algorithm>
#include <limits>

#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"

namespace {

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

platform::NSLayoutConstraintPtr titleBlockPin(const std::shared_ptr<platform::UIView>& item,
                                              NSLayoutAttribute attribute,
                                              const std::shared_ptr<platform::UIView>& toItem,
                                              NSLayoutAttribute toAttribute, double constant) {
    return NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute, 1,
                                                  constant);
}

double titleBlockLabelHeight(const std::shared_ptr<platform::UILabel>& label, double width) {
    if (label->text().empty()) return 0;
    return label->sizeThatFits({std::max(width, 0.0), std::numeric_limits<double>::max()}).height;
}

}  // namespace

std::shared_ptr<ZTRContentTitleView> ZTRContentTitleView::make(platform::CGRect frame, platform::UIEdgeInsets insets,
                                                               float insetBetweenLabels) {
    using platform::Font;
    auto view = std::make_shared<ZTRContentTitleView>(Token{}, frame, insets, insetBetweenLabels);
    view->setBackgroundColor(platform::UIColor::whiteColor());
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    struct LabelSetUp {
        std::shared_ptr<platform::UILabel>* label;
        std::shared_ptr<Font> font;
        long lines;
    };
    const LabelSetUp labels[] = {
        {&view->enterpriseLabel_, Font::fontWithName("Georgia-Italic", 16), 1},
        {&view->titleLabel_, Font::fontWithName("Helvetica Neue", 27), 0},
        {&view->subTitleLabel_, Font::systemFontOfSize(12), 0},
        {&view->authorLabel_, Font::systemFontOfSize(12), 0},
    };
    for (const auto& setUp : labels) {
        auto label = std::make_shared<platform::UILabel>();
        label->setTextAlignment(platform::NSTextAlignment::Left);
        label->setBackgroundColor(platform::UIColor::clearColor());
        label->setOpaque(false);
        label->setTextColor(platform::UIColor::blackColor());
        label->setFont(setUp.font);
        label->setNumberOfLines(setUp.lines);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(label);
        *setUp.label = std::move(label);
    }
    return view;
}

std::shared_ptr<ZTRContentTitleView> ZTRContentTitleView::make(platform::CGRect frame) {
    return make(frame, platform::UIEdgeInsets{}, kDefaultInsetBetweenLabels);
}

void ZTRContentTitleView::setInsetBetweenTitleAndSubTitleLabel(float gap) {
    if (gap == insetBetweenLabels_) return;
    insetBetweenLabels_ = gap;
    invalidateConstraints();
    setNeedsLayout();
}

bool ZTRContentTitleView::pinsBottom() { return !platform::UIDevice::currentDevice()->isPad(); }

void ZTRContentTitleView::invalidateConstraints() {
    removeConstraints(titleConstraints_);
    titleConstraints_.clear();
    built_ = false;
    setNeedsUpdateConstraints();
}

void ZTRContentTitleView::updateConstraints() {
    if (!built_) {
        auto self = shared<platform::UIView>();
        const double T = contentInset_.top, L = contentInset_.left, B = contentInset_.bottom, R = contentInset_.right;
        const double G = insetBetweenLabels_;
        using A = NSLayoutAttribute;
        std::vector<platform::NSLayoutConstraintPtr> set = {
            titleBlockPin(titleLabel_, A::Top, self, A::Top, T),
            titleBlockPin(titleLabel_, A::Left, self, A::Left, L),
            titleBlockPin(titleLabel_, A::Right, self, A::Right, -R),
            titleBlockPin(titleLabel_, A::Bottom, subTitleLabel_, A::Top, -G),
            titleBlockPin(subTitleLabel_, A::Top, titleLabel_, A::Bottom, G),
            titleBlockPin(subTitleLabel_, A::Left, self, A::Left, L),
            titleBlockPin(subTitleLabel_, A::Right, self, A::Right, -R),
            titleBlockPin(subTitleLabel_, A::Bottom, authorLabel_, A::Top, -kSubTitleToAuthorGap),
            titleBlockPin(authorLabel_, A::Top, subTitleLabel_, A::Bottom, kSubTitleToAuthorGap),
            titleBlockPin(authorLabel_, A::Left, self, A::Left, L),
            titleBlockPin(authorLabel_, A::Right, self, A::Right, -R),
        };
        if (pinsBottom()) set.push_back(titleBlockPin(authorLabel_, A::Bottom, self, A::Bottom, -B));
        set.push_back(titleBlockPin(enterpriseLabel_, A::Bottom, titleLabel_, A::Top, -kEnterpriseToTitleGap));
        set.push_back(titleBlockPin(enterpriseLabel_, A::Left, self, A::Left, L));
        set.push_back(titleBlockPin(enterpriseLabel_, A::Right, self, A::Right, -R));
        for (const auto& constraint : set) constraint->setActive(true);
        addConstraints(set);
        titleConstraints_ = std::move(set);
        built_ = true;
    }
    platform::UIView::updateConstraints();
}

double ZTRContentTitleView::fittingHeightForWidth(double width) const {
    double inner = width - (contentInset_.left + contentInset_.right);
    return contentInset_.top + titleBlockLabelHeight(titleLabel_, inner) + insetBetweenLabels_ +
           titleBlockLabelHeight(subTitleLabel_, inner) + kSubTitleToAuthorGap +
           titleBlockLabelHeight(authorLabel_, inner) + contentInset_.bottom;
}

void ZTRContentTitleView::layoutSubviews() {
    const double L = contentInset_.left;
    const double inner = bounds().size.width - (contentInset_.left + contentInset_.right);
    titleLabel_->setPreferredMaxLayoutWidth(inner);
    subTitleLabel_->setPreferredMaxLayoutWidth(inner);
    platform::UIView::layoutSubviews();

    double y = contentInset_.top;
    double titleHeight = titleBlockLabelHeight(titleLabel_, inner);
    titleLabel_->setFrame(platform::CGRectMake(L, y, inner, titleHeight));
    double enterpriseHeight = titleBlockLabelHeight(enterpriseLabel_, inner);
    enterpriseLabel_->setFrame(
        platform::CGRectMake(L, y - kEnterpriseToTitleGap - enterpriseHeight, inner, enterpriseHeight));
    y += titleHeight + insetBetweenLabels_;
    double subTitleHeight = titleBlockLabelHeight(subTitleLabel_, inner);
    subTitleLabel_->setFrame(platform::CGRectMake(L, y, inner, subTitleHeight));
    y += subTitleHeight + kSubTitleToAuthorGap;
    authorLabel_->setFrame(platform::CGRectMake(L, y, inner, titleBlockLabelHeight(authorLabel_, inner)));
}
