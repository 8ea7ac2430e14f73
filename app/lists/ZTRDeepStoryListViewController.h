/*
 * Declares a phone table screen that fills its rows from a fetched list and relies on its base
 * class for the view tree, spinner, refresh control and cell registration. The base's loadView
 * takes the names in cellIdentifiers and has makeCell build the cell for each, so those two
 * overrides must cover the same names. loadModel is also what a pull runs, by way of the base's
 * refresh, so it has to work when called repeatedly.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lists/ZTRListDoorViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The phone in-depth door ("ZTRDeepStory" / "NewsInDepth"): one row per
// collection with its story count and update date, then an ad row; a row
// opens the collection's deep story.
class ZTRDeepStoryListViewController : public ZTRListDoorViewController {
public:
    static constexpr const char* kCollectionCell = "deepStoryCell";
    static constexpr const char* kAdCell = "adCell";
    static constexpr long kTitleTag = 102;
    static constexpr long kCountTag = 103;
    static constexpr long kAdContainerTag = 108;
    // registerInStoryboards uses this constant for the push from "NewsInDepth" to "DeepStory", so
    // the segue is performed under the name it was registered with.
    static constexpr const char* kCollectionSegue = "collectionDetailSegue";
    static constexpr const char* kRequestErrorTitle = "Request error";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateNavigationBar(bool force) override;
    void loadModel() override;

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    // Hands out a reference to the member, so it is valid only while the controller lives.
    const platform::Value& deepStoryList() const { return deepStoryList_; }
    const platform::Value& deepStoryListInfo() const { return deepStoryListInfo_; }

    std::string className() const override { return "ZTRDeepStoryListViewController"; }

protected:
    // The base registers a factory for these names only; a further kind of row needs its
    // identifier added here as well as in makeCell.
    std::vector<std::string> cellIdentifiers() const override { return {kCollectionCell, kAdCell}; }
    std::shared_ptr<platform::UITableViewCell> makeCell(const std::string& identifier) override;

private:
    void answerLoad(const platform::ErrorPtr& error);

    platform::Value deepStoryList_;
    platform::Value deepStoryListInfo_;
};
