#pragma once

#include <string>

#include "base/ZTRBaseViewController.h"
#include "links/ZTRLinkDestination.h"

// The root of the section fronts (doors): the three strings its creator sets
// before showing it, and the navigation-bar hook doors override.
class ZTRDoorBaseViewController : public ZTRBaseViewController, public ZTRLinkDestination {
public:
    // Kind of door: "feature", "topic", "TallybookSubTopic", "popular".
    const std::string& newsType() const { return newsType_; }
    void setNewsType(const std::string& newsType) override { newsType_ = newsType; }
    // The section key inside that kind ("latest", "us", "Tallybook-Markets").
    const std::string& doorType() const { return doorType_; }
    void setDoorType(const std::string& doorType) override { doorType_ = doorType; }
    // The back button's title on screens pushed from the door.
    const std::string& backString() const { return backString_; }
    void setBackString(const std::string& backString) override { backString_ = backString; }

    // Every door restyles its bar each time it comes on screen.
    void viewWillAppear(bool animated) override;
    // On a phone (or a device that cannot tell) the bar's title image goes
    // before the next screen shows; a pad keeps it.
    void viewWillDisappear(bool animated) override;

    // updateNavigationBar: YES restyles even when nothing changed. Nothing here.
    virtual void updateNavigationBar(bool force) {}

    std::string className() const override { return "ZTRDoorBaseViewController"; }

private:
    std::string newsType_;
    std::string doorType_;
    std::string backString_;
};
