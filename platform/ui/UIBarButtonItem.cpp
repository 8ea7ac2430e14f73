#include "platform/ui/UIBarButtonItem.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"

namespace platform {

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::withTitle(std::string title, UIBarButtonItemStyle style, Action action,
                                                            std::string actionName) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->setAction(std::move(action), std::move(actionName));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::withImage(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                                                            Action action, std::string actionName) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->setAction(std::move(action), std::move(actionName));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::withSystemItem(UIBarButtonSystemItem system, Action action,
                                                                 std::string actionName) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->systemItem_ = system;
    item->setAction(std::move(action), std::move(actionName));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::withCustomView(std::shared_ptr<UIView> view) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

Value UIBarButtonItem::titleTextAttributesForState(unsigned state) const {
    auto it = titleAttributes_.find(state);
    return it == titleAttributes_.end() ? Value() : it->second;
}

bool UIBarButtonItem::tap() {
    if (!enabled_) return false;
    if (customView_) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(customView_)) return button->tap();
        return false;
    }
    if (!action_) return false;
    auto keep = shared_from_this();
    auto action = action_;
    action(*this);
    return true;
}

std::string UIBarButtonItem::displayText() const {
    if (!title_.empty()) return title_;
    if (image_) return "[image: " + image_->displayName() + "]";
    if (customView_) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(customView_)) {
            if (!button->currentTitle().empty()) return button->currentTitle();
            if (auto image = button->currentImage()) return "[image: " + image->displayName() + "]";
        }
        return {};
    }
    if (systemItem_) {
        static const char* names[] = {"Done",   "Cancel", "Edit",    "Save",    "+",      "",       "",     "Compose",
                                      "Reply",  "Share",  "Organize", "Bookmarks", "Search", "Refresh", "Stop",
                                      "Camera", "Trash",  "Play",    "Pause",   "Rewind", "Fast Forward", "Undo", "Redo"};
        auto index = static_cast<std::size_t>(*systemItem_);
        return index < sizeof names / sizeof names[0] ? names[index] : "";
    }
    return {};
}

}  // namespace platform
