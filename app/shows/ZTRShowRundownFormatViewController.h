#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowScreens.h"

namespace platform {
class UIActivityIndicatorView;
class UITableViewCell;
}  // namespace platform

// What both rundown screens share: the heading by show and the opening of a segment.
struct ZTRShowRundown {
    static constexpr long kTimeLabelTag = 102;
    // "Sunday Line-up" or "The Rundown"; empty, with a log line, for any other show.
    static std::string titleFor(const platform::Value& showName);
    // Hides the air time of a record without one and collapses its width.
    static void applyTime(platform::UITableViewCell& cell, long labelTag, const platform::Value& record,
                          const std::shared_ptr<platform::UIColor>& color);
};

// The phone line-up format: a heading row, one row per segment with its air
// time, then one banner row.
class ZTRShowRundownFormatViewController : public platform::UIViewController,
                                           public platform::UITableViewDataSource,
                                           public platform::UITableViewDelegate,
                                           public ZTRShowParametersTarget {
public:
    static constexpr long kSpinnerTag = 201;
    static constexpr long kTitleLabelTag = 101;
    static constexpr long kPromoLabelTag = 103;
    static constexpr long kAdHolderTag = 108;

    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    std::shared_ptr<platform::UITableView> rundownTableView() const { return table_; }
    const platform::Value& rundownList() const { return rundownList_; }
    const platform::Value& rundownListInfo() const { return rundownListInfo_; }
    const std::string& titleString() const { return titleString_; }

    void loadView() override;
    void viewDidLoad() override;
    void loadModel();

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;

    std::string className() const override { return "ZTRShowRundownFormatViewController"; }

private:
    void answerLoad(const platform::ErrorPtr& error);

    platform::Value showParameters_;
    std::shared_ptr<platform::UITableView> table_;
    std::shared_ptr<platform::UIActivityIndicatorView> throbberView_;
    platform::Value rundownList_ = platform::Value::array();
    platform::Value rundownListInfo_;
    std::string titleString_;
};
