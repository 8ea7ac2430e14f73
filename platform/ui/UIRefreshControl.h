#pragma once

#include <memory>

#include "platform/ui/UIControl.h"

namespace platform {

class AttributedString;

// Pull to refresh (the platform's UIRefreshControl): a pull of its scroll
// view starts refreshing and sends value-changed; endRefreshing stops it.
class UIRefreshControl : public UIControl {
public:
    UIRefreshControl() : UIControl(CGRectMake(0, -60, 320, 60)) {}

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing() { refreshing_ = true; }
    void endRefreshing() { refreshing_ = false; }
    std::shared_ptr<AttributedString> attributedTitle() const { return title_; }
    void setAttributedTitle(std::shared_ptr<AttributedString> title) { title_ = std::move(title); }

    std::string className() const override { return "UIRefreshControl"; }

private:
    bool refreshing_ = false;
    std::shared_ptr<AttributedString> title_;
};

}  // namespace platform
