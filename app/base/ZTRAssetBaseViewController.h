#pragma once

#include <memory>
#include <string>

#include "base/ZTRBaseViewController.h"
#include "links/ZTRLinkDestination.h"

namespace platform {
class Timer;
}

// The root of every screen that shows one item: its slug, the in-app-link
// flag and the read timer, which records "ReadArticle" for a reader who
// stays five seconds on the item.
class ZTRAssetBaseViewController : public ZTRBaseViewController, public ZTRLinkDestination {
public:
    static constexpr double kReadInterval = 5.0;
    static constexpr const char* kReadEvent = "ReadArticle";

    ~ZTRAssetBaseViewController() override;

    const std::string& slug() const { return slug_; }
    void setSlug(const std::string& slug) override { slug_ = slug; }
    // YES while opened by an in-app link or just after pushing a screen of its own.
    bool internalLink() const { return internalLink_; }
    void setInternalLink(bool internalLink) override { internalLink_ = internalLink; }
    // The pending read timer; nullptr when none is pending.
    std::shared_ptr<platform::Timer> readTrackingTimer() const { return readTrackingTimer_; }

    // The subclass calls it once the item is shown: arms a one-shot timer.
    virtual void dataLoaded();
    // The timer's action: ends the pending timer and records the event.
    void trackReadArticleEvent();
    // A reader who leaves (or covers the screen) first records nothing.
    void viewWillDisappear(bool animated) override;

    std::string className() const override { return "ZTRAssetBaseViewController"; }

private:
    void stopReadTimer();

    std::string slug_;
    bool internalLink_ = false;
    std::shared_ptr<platform::Timer> readTrackingTimer_;
};
