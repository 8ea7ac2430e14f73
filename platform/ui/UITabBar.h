#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIImage;

// A tab's title and images (the platform's UITabBarItem).
class UITabBarItem : public Object {
public:
    UITabBarItem() = default;
    UITabBarItem(std::string title, std::shared_ptr<UIImage> image, long tag)
        : title(std::move(title)), image(std::move(image)), tag(tag) {}
    std::string title;
    std::shared_ptr<UIImage> image;
    std::shared_ptr<UIImage> selectedImage;
    long tag = 0;
    std::string badgeValue;
    bool enabled = true;
    std::string className() const override { return "UITabBarItem"; }
};

// The bar of a tab bar controller (the platform's UITabBar).
class UITabBar : public UIView {
public:
    explicit UITabBar(CGRect frame = CGRectMake(0, 618, 375, 49)) : UIView(frame) {}
    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items) { items_ = std::move(items); }
    std::shared_ptr<UITabBarItem> selectedItem() const { return selected_; }
    void setSelectedItem(std::shared_ptr<UITabBarItem> item) { selected_ = std::move(item); }
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) { barTintColor_ = std::move(color); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool on) { translucent_ = on; }
    std::string className() const override { return "UITabBar"; }

private:
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::shared_ptr<UITabBarItem> selected_;
    std::shared_ptr<UIColor> barTintColor_;
    bool translucent_ = true;
};

}  // namespace platform
