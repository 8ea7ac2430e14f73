#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kits/SocialNetworkKit.h"
#include "shows/ZTRBaseShowViewController_iPad.h"
#include "shows/ZTRShowScreens.h"

// The social-timeline format: the kit's timeline of the account that the
// parameter table stored on the shows manager for the last social row.
struct ZTRShowTimeline {
    // The kit's user-timeline source for the stored handle, read now.
    static std::shared_ptr<platform::SocialUserTimelineDataSource> dataSource();
};

// The phone social-timeline child of the show container.
class ZTRShowTwitterFormatUIViewController2 : public platform::SocialTimelineViewController,
                                              public ZTRShowParametersTarget {
public:
    ZTRShowTwitterFormatUIViewController2();
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    std::string className() const override { return "ZTRShowTwitterFormatUIViewController2"; }

private:
    platform::Value showParameters_;
};

// The pad timeline screen inside the pad social page.
class ZTRShowTwitterViewController_iPad : public platform::SocialTimelineViewController,
                                          public ZTRShowParametersTarget {
public:
    ZTRShowTwitterViewController_iPad();
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    void viewDidLoad() override;
    std::string className() const override { return "ZTRShowTwitterViewController_iPad"; }

private:
    platform::Value showParameters_;
};

// The pad social page: the show's branded bar over its timeline screen.
class ZTRShowTwitterMainViewController_iPad : public ZTRBaseShowViewController_iPad {
public:
    static constexpr long kTimelineContainerTag = 600;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "ZTRShowTwitterMainViewController_iPad"; }
};
