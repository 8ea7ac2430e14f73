/*
 * Shows the in-depth collections in a table with one advertisement row at the end, and opens a
 * collection when its row is tapped. Loading starts once the view exists; a successful answer
 * takes the list from the shared manager and reloads the table, whose rows are then all drawn from
 * that list. A row index at or past the list's count means the advertisement, so the row methods
 * test for it before they read an entry. A tap runs a segue with the cell as sender, and the segue
 * step turns the cell back into a row to pass on the slug.
 */
#include "lists/ZTRDeepStoryListViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRLinkDestination.h"
#include "lists/ZTRListDoors.h"
#include "model_managers/ZTRInDepthManager.h"
#include "platform/foundation/Format.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

// Subviews get tags because the code that fills a cell finds them again by tag. An identifier
// other than the two handled here gives a plain cell.
std::shared_ptr<platform::UITableViewCell> ZTRDeepStoryListViewController::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    if (identifier == kCollectionCell) {
        auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(15, 12, width - 30, 81));
        title->setTag(kTitleTag);
        content->addSubview(title);
        auto count = std::make_shared<platform::UILabel>(platform::CGRectMake(15, 100, width - 30, 20));
        count->setTag(kCountTag);
        content->addSubview(count);
    } else if (identifier == kAdCell) {
        // Centred across the screen: a width of 320 puts the left edge at 10. With 20 points above
        // and 250 of height, 20 remain below in the 290-point row.
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake((width - 300) / 2, 20, 300, 250));
        container->setTag(kAdContainerTag);
        content->addSubview(container);
    }
    return cell;
}

void ZTRDeepStoryListViewController::viewDidLoad() {
    ZTRListDoorViewController::viewDidLoad();
    setupMenuButton("hamburger-white-60x80-");
    if (auto table = listTableView()) {
        table->setSeparatorColor(platform::UIColor::clearColor());
        auto self = shared<ZTRDeepStoryListViewController>();
        table->setDataSource(self);
        table->setDelegate(self);
        // Stays hidden until a load succeeds, so the advertisement row does not stand alone while
        // waiting or after a failed first load.
        table->setHidden(true);
    }
    pullToRefresh();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
}

void ZTRDeepStoryListViewController::viewWillAppear(bool animated) {
    ZTRListDoorViewController::viewWillAppear(animated);
    // The black style makes the status bar text light. The bar belongs to the whole navigation
    // stack, which is why viewWillDisappear sets the default style again.
    if (auto navigation = navigationController()) navigation->navigationBar()->setBarStyle(platform::UIBarStyle::Black);
}

void ZTRDeepStoryListViewController::viewWillDisappear(bool animated) {
    ZTRListDoorViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController())
        navigation->navigationBar()->setBarStyle(platform::UIBarStyle::Default);
}

void ZTRDeepStoryListViewController::updateNavigationBar(bool force) {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(nullptr);
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        bar->setBarStyle(platform::UIBarStyle::Black);
        ZTRNavigationBarUtility::barColor(2, "feature", "indepth", bar);
    }
    // This title appears on the back button of a screen pushed on top of this one, not on this
    // screen.
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle("In-Depth"));
    // An empty label as title view keeps a text title from being shown.
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
    ZTRListDoorViewController::updateNavigationBar(force);
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRDeepStoryListViewController::loadModel() {
    // The callback holds a strong reference, so this screen stays alive for as long as the
    // callback does, even if the user has left it.
    auto self = shared<ZTRDeepStoryListViewController>();
    ZTRInDepthManager::loadModel(std::nullopt,
                                 [self](const Value&, const platform::ErrorPtr& error) { self->answerLoad(error); });
}

void ZTRDeepStoryListViewController::answerLoad(const platform::ErrorPtr& error) {
    // On an error the earlier list and the table stay as they were, and no state is reported.
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    auto manager = ZTRInDepthManager::sharedManager();
    deepStoryList_ = manager->assetList();
    deepStoryListInfo_ = manager->assetListInfo();
    if (auto table = listTableView()) {
        table->setHidden(false);
        table->reloadData();
    }
    // Reported after each successful load and not on each appearance, because the tracking context
    // is read from the manager once it has answered.
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::inDepthDoor,
                                                          manager->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRDeepStoryListViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // The extra row is the advertisement: 5 collections give 6 rows, with the advertisement at
    // index 5.
    return ZTRListDoors::count(deepStoryList_) + 1;
}

std::optional<double> ZTRDeepStoryListViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                              const platform::IndexPath& indexPath) {
    if (indexPath.row >= ZTRListDoors::count(deepStoryList_)) return 290;
    Value entry = ZTRListDoors::entryAt(deepStoryList_, indexPath.row);
    auto lines = ZTRFontUtility::inDepthTitleLines(ZTRListDoors::attributed(entry["title"]));
    // Each title line takes 27 points and the rest of the row 47, so a title of two lines gives
    // 101 and one of three gives 128.
    return static_cast<double>(lines) * 27 + 47;
}

std::shared_ptr<platform::UITableViewCell> ZTRDeepStoryListViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    if (indexPath.row >= ZTRListDoors::count(deepStoryList_)) {
        auto cell = cellWithIdentifier(tableView, kAdCell);
        std::string slug = ZTRListDoors::text(deepStoryListInfo_, "slug");
        // Without a slug there is no page address to give the banner, so none is requested; the
        // row keeps its height. Host and slug are joined with nothing between them.
        if (!slug.empty())
            ZTRListDoors::requestBanner(cell->viewWithTag(kAdContainerTag), *this, "in-depth", "In Depth",
                                        platform::format("%@%@", Value(ZTRSettings::shared()->host()), Value(slug)));
        return cell;
    }
    Value entry = ZTRListDoors::entryAt(deepStoryList_, indexPath.row);
    auto cell = cellWithIdentifier(tableView, kCollectionCell);
    // Cells are reused, so texts and line count are set on each call and replace those of the row
    // shown before.
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag)) {
        auto title = ZTRListDoors::attributed(entry["title"]);
        label->setAttributedText(title);
        label->setNumberOfLines(static_cast<long>(ZTRFontUtility::dpstTitleLines(title)));
        label->setLineBreakMode(platform::NSLineBreakMode::ByWordWrapping);
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kCountTag))
        label->setAttributedText(ZTRFontUtility::textFont(
            "HelveticaNeue", 12, Value(platform::format("%@ STORIES     UPDATED %@", entry["itemCount"], entry["dateUpdated"]))));
    return cell;
}

void ZTRDeepStoryListViewController::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                             const platform::IndexPath& indexPath) {
    // A tap on the advertisement row starts no segue.
    if (indexPath.row >= ZTRListDoors::count(deepStoryList_)) return;
    // The row's own segue: the cell is its sender.
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
        ZTRListDoors::performSegue(*this, kCollectionSegue, Value(cell));
}

void ZTRDeepStoryListViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kCollectionSegue) return;
    auto cell = sender.objectAs<platform::UITableViewCell>();
    auto table = listTableView();
    // The row is looked up from the cell at this moment, so it is the cell's current place in the
    // table; a sender that is no cell, or a cell the table does not know, ends the step without a
    // slug.
    auto indexPath = cell && table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath || indexPath->row >= ZTRListDoors::count(deepStoryList_)) return;
    // A destination that does not take a slug is still shown by the segue, but receives nothing
    // here.
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(segue.destinationViewController()))
        destination->setSlug(ZTRListDoors::text(ZTRListDoors::entryAt(deepStoryList_, indexPath->row), "slug"));
}
