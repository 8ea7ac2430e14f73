/*
 * Declares a table screen with two kinds of row, a card and an ad, told apart by the reuse
 * identifiers that cellIdentifiers() returns and makeCell() takes. The list and its accompanying
 * info are held in the controller as Values and handed out by const reference, so a caller sees
 * the current contents and must copy what it wants to keep past a reload. The tag constants link
 * the views inside a cell to the code that looks them up later.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lists/ZTRListDoorViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class ZTRButton;

// The phone videos door ("ZTRVideos" / "NewsVideos"): one large card per
// video, snapped to the top when a drag ends, then an ad row; a card or its
// play button opens the on-demand player.
class ZTRVideosViewController : public ZTRListDoorViewController {
public:
    static constexpr const char* kCardCell = "CardCell";
    static constexpr const char* kAdCell = "adCell";
    static constexpr long kSpinnerTag = 201;
    // Tags must stay distinct within a cell, since a lookup by tag gives back a single view. The
    // pad controller uses other numbers: 102 is the date here but the title there, so the two sets
    // can't be swapped.
    static constexpr long kImageTag = 101;
    static constexpr long kDateTag = 102;
    static constexpr long kTitleTag = 103;
    static constexpr long kBookmarkTag = 110;
    static constexpr long kPlayTag = 200;
    static constexpr long kShareTag = 111;
    static constexpr long kAdContainerTag = 108;
    static constexpr const char* kDoorType = "video_door";
    static constexpr const char* kRequestErrorTitle = "Request error";

    void viewDidLoad() override;
    void updateNavigationBar(bool force) override;
    void loadModel() override;

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    // targetContentOffset is passed by reference, so a value written here replaces the resting
    // point the scroll view had chosen for the drag.
    void scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint velocity,
                                   platform::CGPoint& targetContentOffset) override;

    // The title's line count: its height in letters "A" at 270 points, at most 3.
    long lines(const platform::IndexPath& indexPath) const;
    platform::CGPoint offsetForTopOfRow(long row);
    void bookmarkPressed(const std::shared_ptr<ZTRButton>& sender);
    void videoPressed(const std::shared_ptr<ZTRButton>& sender);
    void sharePressed(const std::shared_ptr<ZTRButton>& sender);

    const platform::Value& videosList() const { return videosList_; }
    const platform::Value& videosListInfo() const { return videosListInfo_; }

    std::string className() const override { return "ZTRVideosViewController"; }

protected:
    std::vector<std::string> cellIdentifiers() const override { return {kCardCell, kAdCell}; }
    // identifier is one of the values from cellIdentifiers(), so a new kind of row has to be added
    // in both places.
    std::shared_ptr<platform::UITableViewCell> makeCell(const std::string& identifier) override;
    long spinnerTag() const override { return kSpinnerTag; }

private:
    void answerLoad(const platform::ErrorPtr& error);

    platform::Value videosList_;
    platform::Value videosListInfo_;
};
