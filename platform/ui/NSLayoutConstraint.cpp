#include "platform/ui/NSLayoutConstraint.h"

#include "platform/foundation/Format.h"
#include "platform/ui/UIView.h"

namespace platform {

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(const std::shared_ptr<UIView>& item,
                                                                           NSLayoutAttribute attribute,
                                                                           NSLayoutRelation relation,
                                                                           const std::shared_ptr<UIView>& toItem,
                                                                           NSLayoutAttribute toAttribute,
                                                                           double multiplier, double constant) {
    auto c = std::make_shared<NSLayoutConstraint>();
    c->first_ = item;
    c->firstAttribute_ = attribute;
    c->relation_ = relation;
    c->second_ = toItem;
    c->secondAttribute_ = toAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, int options, const std::map<std::string, double>& metrics,
    const std::map<std::string, std::shared_ptr<UIView>>& views) {
    auto c = std::make_shared<NSLayoutConstraint>();
    c->format_ = format;
    c->options_ = options;
    c->metrics_ = metrics;
    for (const auto& [name, view] : views) c->views_[name] = view;
    return {c};
}

std::map<std::string, std::shared_ptr<UIView>> NSLayoutConstraint::views() const {
    std::map<std::string, std::shared_ptr<UIView>> out;
    for (const auto& [name, view] : views_)
        if (auto v = view.lock()) out[name] = v;
    return out;
}

std::string NSLayoutConstraint::description() const {
    if (!format_.empty()) return "<NSLayoutConstraint \"" + format_ + "\">";
    return format("<NSLayoutConstraint %d %d %d * %g + %g>", static_cast<int>(firstAttribute_),
                  static_cast<int>(relation_), static_cast<int>(secondAttribute_), multiplier_, constant_);
}

}  // namespace platform
