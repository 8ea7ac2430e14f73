/*
 * Declares a controller that is its own table's data source and delegate and deals with the screen
 * around it through plain getters and setters. The setters only store: none reloads the table, so
 * a later change shows only when the table asks for its rows again. The ad count and the menu
 * button work both ways, as they are handed in before the list shows and may be changed by a pick.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"

// A landscape list of the channel's streams (past segments, the live stream,
// what comes up) with the current one highlighted. A pick records the chosen
// stream and returns along "ReturnMenuSegue".
class ZTRStreamMenuViewController : public platform::UIViewController,
                                    public platform::UITableViewDataSource,
                                    public platform::UITableViewDelegate {
public:
    // Fits the headline label: 12 above it, 30 for its height and 12 below make 54.
    static constexpr double kRowHeight = 54;
    // The tag by which the label is found again in a recycled cell.
    static constexpr long kHeadlineLabelTag = 101;
    static constexpr const char* kReturnSegue = "ReturnMenuSegue";

    // Null until loadView has run; after that the strong reference in table_ keeps the table
    // alive.
    std::shared_ptr<platform::UITableView> menuTableView() const { return menuTableView_.lock(); }
    // Inputs.
    const platform::Value& livestreams() const { return livestreams_; }
    void setLivestreams(platform::Value streams) { livestreams_ = std::move(streams); }
    long index() const { return index_; }
    void setIndex(long index) { index_ = index; }
    const std::string& sequence() const { return sequence_; }
    void setSequence(std::string sequence) { sequence_ = std::move(sequence); }
    const std::shared_ptr<platform::UIButton>& menuButton() const { return menuButton_; }
    void setMenuButton(std::shared_ptr<platform::UIButton> button) { menuButton_ = std::move(button); }
    std::int32_t adPlayedCount() const { return adPlayedCount_; }
    void setAdPlayedCount(std::int32_t count) { adPlayedCount_ = count; }
    // Outputs of a pick.
    const platform::Value& vidSeg() const { return vidSeg_; }
    // Starts at 0, which is also the first row, so the value alone does not tell whether a pick
    // was made.
    long nextVidIndex() const { return nextVidIndex_; }
    // Changes only when the picked row differs from index(); the same holds for isDVR().
    const platform::Value& url() const { return url_; }
    bool isDVR() const { return isDVR_; }

    void closePressed();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;

    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;

    std::string className() const override { return "ZTRStreamMenuViewController"; }

private:
    std::weak_ptr<platform::UITableView> menuTableView_;
    std::shared_ptr<platform::UITableView> table_;
    // An empty array from the start, so a list that was not set gives zero rows.
    platform::Value livestreams_ = platform::Value::array();
    long index_ = 0;
    std::string sequence_;
    // Shared with whoever set it, and may be null.
    std::shared_ptr<platform::UIButton> menuButton_;
    std::int32_t adPlayedCount_ = 0;
    platform::Value vidSeg_;
    long nextVidIndex_ = 0;
    platform::Value url_;
    bool isDVR_ = false;
};
