/*
 * Shows a fetched list as picture rows on the pad and opens the story behind a tapped row.
 * viewDidLoad prepares the table and starts loadModel, whose answer reaches answerLoad; that
 * either presents an alert or stores the manager's list in inDepthList_ and reloads the table. Row
 * count, cell contents and the slug for the segue are all read from inDepthList_, so a change to
 * it must be followed by a reload. makeCell and cellForRowAtIndexPath are tied together by view
 * tags alone.
 */
#include "lists/ZTRInDepthViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRLinkDestination.h"
#include "lists/ZTRListDoors.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRInDepthManager_iPad.h"
#include "platform/foundation/Format.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITableViewCell.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

// Frames come from the screen's width at the moment the cell is made. With a width of 768 the
// title spans x 30 to 598, the count button 618 to 688 and the bookmark 708 to 738, so the three
// don't overlap.
std::shared_ptr<platform::UITableViewCell> ZTRInDepthViewController_iPad::makeCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kInDepthCell);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    auto image = std::make_shared<platform::UIImageView>();
    image->setFrame(platform::CGRectMake(0, 0, width, 300));
    image->setTag(kImageTag);
    // Goes in first so that the title and buttons, which lie within its 300 points of height, are
    // drawn over the picture.
    content->addSubview(image);
    auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(30, 200, width - 200, 80));
    title->setTag(kTitleTag);
    content->addSubview(title);
    auto count = std::make_shared<platform::UIButton>(platform::CGRectMake(width - 150, 240, 70, 30));
    count->setTag(kCountTag);
    content->addSubview(count);
    // Has to be a ZTRButton: cellForRowAtIndexPath looks for that type under this tag and stores
    // the row and slug on it.
    auto bookmark = std::make_shared<ZTRButton>(platform::CGRectMake(width - 60, 240, 30, 30));
    bookmark->setTag(kBookmarkTag);
    content->addSubview(bookmark);
    return cell;
}

void ZTRInDepthViewController_iPad::viewDidLoad() {
    ZTRPadListViewController::viewDidLoad();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    setupTable();
    setupMenuButton();
    // Starts before the load because answerLoad stops it; started afterwards, it would keep
    // turning if the answer came during the loadModel call.
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    loadModel();
    // Follows setupMenuButton because it changes the image of sidebarMenuButton(), a step it skips
    // when there is no button.
    setupNavigationBar();
}

void ZTRInDepthViewController_iPad::viewWillAppear(bool animated) {
    ZTRPadListViewController::viewWillAppear(animated);
    // The bar is shared by the screens on the navigation stack, so it is styled again when this
    // one returns, for instance after a story is popped. While the screen is first being pushed
    // the flag is true, and viewDidLoad has done the work already.
    if (!isMovingToParentViewController()) setupNavigationBar();
}

void ZTRInDepthViewController_iPad::setupNavigationBar() {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // A null tint drops the color that another screen may have left on the shared bar.
        bar->setBarTintColor(nullptr);
        ZTRNavigationBarUtility::barTranslucent(true, bar);
        ZTRNavigationBarUtility::barColor(2, "feature", "indepth", bar);
        bar->setBarStyle(platform::UIBarStyle::Black);
    }
    if (auto button = sidebarMenuButton()) button->setImage(platform::UIImage::imageNamed("hamburger-white-60x80-"));
    // UIKit shows this item while the next screen is on top, so the empty title leaves that
    // screen's back arrow without text.
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRInDepthViewController_iPad::loadModel() {
    // The callback holds a strong reference, which keeps the controller alive for as long as the
    // manager holds the callback. The Value passed to it is ignored; answerLoad reads the list
    // from the shared manager.
    auto self = shared<ZTRInDepthViewController_iPad>();
    ZTRInDepthManager_iPad::loadModel(std::nullopt,
                                      [self](const Value&, const platform::ErrorPtr& error) { self->answerLoad(error); });
}

// Stops the spinner before looking at the error, so both outcomes end it. A failure returns before
// inDepthList_ is touched, which leaves the rows of an earlier load in place and sends no
// tracking.
void ZTRInDepthViewController_iPad::answerLoad(const platform::ErrorPtr& error) {
    if (auto spinner = view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag)) spinner->stopAnimating();
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    auto manager = ZTRInDepthManager_iPad::sharedManager();
    // Must be set before reloadData, which makes the table ask for its rows again from this list.
    inDepthList_ = manager->assetList();
    if (auto table = listTableView()) {
        table->setHidden(false);
        table->reloadData();
    }
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::inDepthDoor,
                                                          manager->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRInDepthViewController_iPad::numberOfRowsInSection(platform::UITableView&, long) {
    return ZTRListDoors::count(inDepthList_);
}

// Cells are reused, so each view found is written on every call, even with an empty value; a
// skipped write would leave the previous row's content showing.
std::shared_ptr<platform::UITableViewCell> ZTRInDepthViewController_iPad::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    Value entry = ZTRListDoors::entryAt(inDepthList_, indexPath.row);
    auto cell = cellFor(tableView);
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(kImageTag))
        image->setImageWithURL(ZTRListDoors::text(entry, "promoImage"),
                               platform::UIImage::imageNamed(ZTRListDoors::kPlaceholderImage));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag))
        label->setAttributedText(ZTRFontUtility::ipadListingAltHeadline(entry["titleText"], true));
    if (auto button = cell->viewWithTagAs<platform::UIButton>(kCountTag)) {
        Value count = entry.isDictionary() ? entry["itemCount"] : Value();
        // A count of 999 is shown as "999+", while 998 is shown as "998".
        button->setTitle(platform::format(count.integerValue() == 999 ? "%@+" : "%@", count),
                         platform::UIControlStateNormal);
    }
    if (auto button = cell->viewWithTagAs<ZTRButton>(kBookmarkTag)) {
        std::string slug = ZTRListDoors::text(entry, "slug");
        button->setIndex(indexPath.row);
        button->setSlug(slug);
        ZTRUser::bookmarkBtn(button, slug, ZTRListDoors::kGrayFace);
    }
    return cell;
}

void ZTRInDepthViewController_iPad::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                            const platform::IndexPath& indexPath) {
    // The row's own segue: the cell is its sender.
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
        ZTRListDoors::performSegue(*this, kCollectionSegue, Value(cell));
}

// Works back from the sender to the data: cell to index path, index path to entry, entry to slug.
// A cell in row 2 thus passes on the slug of entry 2 in inDepthList_. The early returns don't
// cancel the segue; the destination just opens without a slug from here.
void ZTRInDepthViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kCollectionSegue) return;
    auto cell = sender.objectAs<platform::UITableViewCell>();
    auto table = listTableView();
    auto indexPath = cell && table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath) return;
    // A destination that doesn't implement ZTRLinkDestination is left as it is, and an entry
    // without a slug passes an empty string.
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(segue.destinationViewController()))
        destination->setSlug(ZTRListDoors::text(ZTRListDoors::entryAt(inDepthList_, indexPath->row), "slug"));
}
