#include "common/components/ZTRContentTitleView.h"

#include "platform/ui/UIColor.h"

std::shared_ptr<ZTRContentTitleView> ZTRContentTitleView::make(platform::CGRect frame, platform::UIEdgeInsets insets,
                                                               float insetBetweenLabels) {
    auto view = std::make_shared<ZTRContentTitleView>(Token{}, frame, insets, insetBetweenLabels);
    view->setBackgroundColor(platform::UIColor::whiteColor());
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (auto* label : {&view->enterpriseLabel_, &view->titleLabel_, &view->subTitleLabel_, &view->authorLabel_}) {
        *label = std::make_shared<platform::UILabel>();
        (*label)->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(*label);
    }
    return view;
}

std::shared_ptr<ZTRContentTitleView> ZTRContentTitleView::make(platform::CGRect frame) {
    return make(frame, platform::UIEdgeInsets{}, kDefaultInsetBetweenLabels);
}
