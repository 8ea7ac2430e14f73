#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class UIView;

enum class NSLayoutAttribute {
    NotAnAttribute = 0, Left = 1, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY, Baseline,
};

enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// Options of visual-format constraints (alignment of the views named).
enum NSLayoutFormatOptions : int {
    NSLayoutFormatAlignAllLeft = 1 << 1,
    NSLayoutFormatAlignAllRight = 1 << 2,
    NSLayoutFormatAlignAllTop = 1 << 3,
    NSLayoutFormatAlignAllBottom = 1 << 4,
    NSLayoutFormatAlignAllCenterX = 1 << 9,
    NSLayoutFormatAlignAllCenterY = 1 << 10,
};

// A layout constraint kept as data: no solver runs. A visual-format
// constraint keeps its format text, options and views instead of items.
class NSLayoutConstraint : public Object {
public:
    static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const std::shared_ptr<UIView>& item,
                                                                  NSLayoutAttribute attribute,
                                                                  NSLayoutRelation relation,
                                                                  const std::shared_ptr<UIView>& toItem,
                                                                  NSLayoutAttribute toAttribute, double multiplier,
                                                                  double constant);
    // One constraint record per format.
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(
        const std::string& format, int options, const std::map<std::string, double>& metrics,
        const std::map<std::string, std::shared_ptr<UIView>>& views);

    std::shared_ptr<UIView> firstItem() const { return first_.lock(); }
    std::shared_ptr<UIView> secondItem() const { return second_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant) { constant_ = constant; }
    double priority() const { return priority_; }
    void setPriority(double priority) { priority_ = priority; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& visualFormat() const { return format_; }
    int formatOptions() const { return options_; }
    const std::map<std::string, double>& metrics() const { return metrics_; }
    // The views a visual format names, by their names.
    std::map<std::string, std::shared_ptr<UIView>> views() const;

    std::string className() const override { return "NSLayoutConstraint"; }
    std::string description() const override;

private:
    // Constraints hold their views weakly: views own their constraints.
    std::weak_ptr<UIView> first_;
    std::weak_ptr<UIView> second_;
    NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::NotAnAttribute;
    NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::NotAnAttribute;
    NSLayoutRelation relation_ = NSLayoutRelation::Equal;
    double multiplier_ = 1;
    double constant_ = 0;
    double priority_ = 1000;
    bool active_ = false;
    std::string identifier_;
    std::string format_;
    int options_ = 0;
    std::map<std::string, double> metrics_;
    std::map<std::string, std::weak_ptr<UIView>> views_;
};

using NSLayoutConstraintPtr = std::shared_ptr<NSLayoutConstraint>;

}  // namespace platform
