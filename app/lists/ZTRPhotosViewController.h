/*
 * Declares the phone photo list screen together with the tags, identifiers and segue name that tie
 * its cell building, cell filling and navigation together. The screen keeps its own list and list
 * info, both filled by a successful load and read by the table methods.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lists/ZTRListDoorViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class ZTRButton;

// The phone photos door ("ZTRPhotos" / "NewsPhotos"): one large card per
// gallery, snapped to the top when a drag ends, then an ad row.
class ZTRPhotosViewController : public ZTRListDoorViewController {
public:
    static constexpr const char* kCardCell = "CardCell";
    static constexpr const char* kAdCell = "adCell";
    // Tags link makeCell, which sets them, to cellForRowAtIndexPath, which looks the views up. A
    // tag changed in one place but not the other makes the lookup return null, and that part of
    // the card stays unfilled.
    static constexpr long kImageTag = 103;
    static constexpr long kTitleTag = 104;
    static constexpr long kCountTag = 108;
    static constexpr long kBookmarkTag = 110;
    static constexpr long kShareTag = 120;
    // This has the same value as kCountTag. The two do not collide because one is used in the ad
    // cell and the other in the card cell.
    static constexpr long kAdContainerTag = 108;
    static constexpr const char* kGallerySegue = "GalleryDetailSegue";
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
    void scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint velocity,
                                   platform::CGPoint& targetContentOffset) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    void showGalleryDetailPressed(const std::shared_ptr<ZTRButton>& sender);
    // Takes a row number and returns its top edge as a table content offset, with x at 0.
    platform::CGPoint offsetForTopOfRow(long row);
    void bookmarkPressed(const std::shared_ptr<ZTRButton>& sender);
    void sharePressed(const std::shared_ptr<ZTRButton>& sender);

    const platform::Value& photosList() const { return photosList_; }
    const platform::Value& photosListInfo() const { return photosListInfo_; }

    std::string className() const override { return "ZTRPhotosViewController"; }

protected:
    // makeCell has a branch for each identifier listed here; a new one needs a branch there as
    // well.
    std::vector<std::string> cellIdentifiers() const override { return {kCardCell, kAdCell}; }
    std::shared_ptr<platform::UITableViewCell> makeCell(const std::string& identifier) override;

private:
    void answerLoad(const platform::ErrorPtr& error);
    // An empty result means that the sender belongs to no row. The ad row does give a value, so
    // callers must compare it with the list count.
    std::optional<long> rowOfSender(const platform::Value& sender);

    // Row indexes, including those stored on the buttons, refer to positions in this list, so it
    // is replaced just before the table reloads.
    platform::Value photosList_;
    platform::Value photosListInfo_;
};
