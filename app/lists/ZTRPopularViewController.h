/*
 * Declares a table screen that keeps one loaded list and one gallery latch on top of its list base
 * class. The overrides supply the cells, rows and taps, while the two private methods finish the
 * list load and open a gallery. The cell identifiers and tags are shared between the code that
 * builds cells and the code that fills them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lists/ZTRListDoorViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The phone popular door ("ZTRNews" / "Popular"): the most viewed, shared and
// discussed stories as one numbered table, ending in an ad row.
class ZTRPopularViewController : public ZTRListDoorViewController {
public:
    static constexpr const char* kHeaderCell = "HeaderCell";
    static constexpr const char* kAssetCell = "AssetCell";
    static constexpr const char* kAdCell = "adCell";
    static constexpr long kSpinnerTag = 10;
    // The label and ad container tags tie makeCell to cellForRowAtIndexPath. Views within one cell
    // kind need different tags, or the lookup by tag would find the wrong one.
    static constexpr long kHeaderTitleTag = 101;
    static constexpr long kPlaceTag = 201;
    static constexpr long kTitleTag = 203;
    static constexpr long kSubTitleTag = 204;
    static constexpr long kAdContainerTag = 108;
    // Compared in prepareForSegue, so the article tap and that check must use the same name.
    static constexpr const char* kArticleSegue = "PopularArticleSegue";
    static constexpr const char* kRequestErrorTitle = "Request Error";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateNavigationBar(bool force) override;
    void loadModel() override;

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    const platform::Value& popularList() const { return popularList_; }
    // The gallery latch: 1 from a gallery tap until the photos load has answered or the screen reappears.
    long tap() const { return tap_; }

    std::string className() const override { return "ZTRPopularViewController"; }

protected:
    // Each name listed here needs its own branch in makeCell; without one its cells would be
    // empty.
    std::vector<std::string> cellIdentifiers() const override { return {kHeaderCell, kAssetCell, kAdCell}; }
    std::shared_ptr<platform::UITableViewCell> makeCell(const std::string& identifier) override;

private:
    void answerLoad(const platform::Value& list, const platform::ErrorPtr& error);
    void openGallery(const std::string& slug);

    // Cleared by a failed photos load and by viewWillAppear, but not by a successful load.
    long tap_ = 0;
    // Replaced as a whole by a successful load and left alone by a failed one.
    platform::Value popularList_;
};
