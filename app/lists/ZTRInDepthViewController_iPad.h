/*
 * Declares a pad table screen that keeps one fetched list and serves its rows, cells and segue
 * from it. loadModel starts the fetch and the private answerLoad receives the result, the one
 * place where inDepthList_ is assigned. The tag constants form the contract between makeCell,
 * which sets them, and cellForRowAtIndexPath, which finds the views by them.
 */
#pragma once

#include <memory>
#include <string>

#include "lists/ZTRPadListViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The pad in-depth door ("ZTRDeepStory_iPad" / "NewsInDepth_iPad"): one
// picture row per collection with its story count; a row opens its deep story.
class ZTRInDepthViewController_iPad : public ZTRPadListViewController {
public:
    static constexpr const char* kInDepthCell = "InDepthCell";
    static constexpr long kImageTag = 101;
    static constexpr long kTitleTag = 102;
    static constexpr long kCountTag = 103;
    static constexpr long kBookmarkTag = 110;
    // Used for registering the segue, performing it and recognizing it in prepareForSegue, which
    // ignores other identifiers.
    static constexpr const char* kCollectionSegue = "DeepStorySegue";
    static constexpr const char* kRequestErrorTitle = "Request error";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadModel();
    void setupNavigationBar();

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    const platform::Value& inDepthList() const { return inDepthList_; }

    std::string className() const override { return "ZTRInDepthViewController_iPad"; }

protected:
    std::string cellIdentifier() const override { return kInDepthCell; }
    std::shared_ptr<platform::UITableViewCell> makeCell() override;

private:
    void answerLoad(const platform::ErrorPtr& error);

    // Holds no array until the first successful load, which ZTRListDoors::count reports as zero
    // rows.
    platform::Value inDepthList_;
};
