#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIImage;
class UINavigationItem;

enum class UIBarStyle { Default = 0, Black = 1 };
enum class UIBarMetrics { Default = 0, Compact = 1, DefaultPrompt = 101, CompactPrompt = 102 };

// The bar of a navigation controller (the platform's UINavigationBar): its
// look kept as data, and the stack of navigation items of the controllers.
class UINavigationBar : public UIView {
public:
    explicit UINavigationBar(CGRect frame = CGRectMake(0, 20, 375, 44)) : UIView(frame) {}

    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on) { translucent_ = on; }
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) { barTintColor_ = std::move(color); }
    // A dictionary of text attributes (font, colour), or none.
    const Value& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(Value attributes) { titleTextAttributes_ = std::move(attributes); }
    std::shared_ptr<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics);
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false) { items_ = std::move(items); }
    std::shared_ptr<UINavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<UINavigationItem> backItem() const {
        return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
    }

    std::string className() const override { return "UINavigationBar"; }

private:
    UIBarStyle barStyle_ = UIBarStyle::Default;
    bool translucent_ = true;
    std::shared_ptr<UIColor> barTintColor_;
    Value titleTextAttributes_;
    std::map<UIBarMetrics, std::shared_ptr<UIImage>> backgrounds_;
    std::shared_ptr<UIImage> shadowImage_;
    std::vector<std::shared_ptr<UINavigationItem>> items_;
};

}  // namespace platform
