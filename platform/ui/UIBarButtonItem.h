#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class UIColor;
class UIImage;
class UIView;

enum class UIBarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
enum class UIBarButtonSystemItem {
    Done = 0, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize, Bookmarks,
    Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo,
};

// A button of a navigation bar or toolbar (the platform's UIBarButtonItem):
// a title, an image, a system item or a custom view, with one action.
class UIBarButtonItem : public Object {
public:
    using Action = std::function<void(UIBarButtonItem& sender)>;

    UIBarButtonItem() = default;
    static std::shared_ptr<UIBarButtonItem> withTitle(std::string title, UIBarButtonItemStyle style = UIBarButtonItemStyle::Plain,
                                                      Action action = {}, std::string actionName = {});
    static std::shared_ptr<UIBarButtonItem> withImage(std::shared_ptr<UIImage> image,
                                                      UIBarButtonItemStyle style = UIBarButtonItemStyle::Plain,
                                                      Action action = {}, std::string actionName = {});
    static std::shared_ptr<UIBarButtonItem> withSystemItem(UIBarButtonSystemItem item, Action action = {},
                                                           std::string actionName = {});
    static std::shared_ptr<UIBarButtonItem> withCustomView(std::shared_ptr<UIView> view);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style) { style_ = style; }
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> view) { customView_ = std::move(view); }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    void setTitleTextAttributes(const Value& attributes, unsigned state = 0) { titleAttributes_[state] = attributes; }
    Value titleTextAttributesForState(unsigned state) const;

    void setAction(Action action, std::string actionName = {}) {
        action_ = std::move(action);
        actionName_ = std::move(actionName);
    }
    bool hasAction() const { return static_cast<bool>(action_); }
    const std::string& actionName() const { return actionName_; }
    // The reader taps the item: its action, or its custom view's button; false when nothing responds.
    bool tap();
    // The text a reader sees for it.
    std::string displayText() const;

    std::string className() const override { return "UIBarButtonItem"; }

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::shared_ptr<UIView> customView_;
    std::shared_ptr<UIColor> tintColor_;
    bool enabled_ = true;
    long tag_ = 0;
    double width_ = 0;
    std::map<unsigned, Value> titleAttributes_;
    Action action_;
    std::string actionName_;
};

using UIBarButtonItemPtr = std::shared_ptr<UIBarButtonItem>;

}  // namespace platform
