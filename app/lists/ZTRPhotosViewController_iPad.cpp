/*
 * Runs the pad photo list: it loads the galleries, fills the picture rows and passes the chosen
 * gallery's slug to the next screen. It keeps no copy of the list; rows, taps and segues read the
 * manager's current list through photosList, which stays empty until a load has succeeded. A
 * successful answer sets that flag, shows the table and reloads it. The navigation bar is styled
 * on load and again when the screen comes back into view.
 */
#include "lists/ZTRPhotosViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "lists/ZTRListDoors.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRPhotosManager.h"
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

// Title, count and bookmark lie over the lower part of the 300 high picture. At width 768 the
// title spans 30 to 638, the count 648 to 698 and the bookmark 708 to 738, which leaves a margin
// of 30 at the right.
std::shared_ptr<platform::UITableViewCell> ZTRPhotosViewController_iPad::makeCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kGalleryCell);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    auto image = std::make_shared<platform::UIImageView>();
    image->setFrame(platform::CGRectMake(0, 0, width, 300));
    image->setTag(kImageTag);
    content->addSubview(image);
    auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(30, 200, width - 160, 80));
    title->setTag(kTitleTag);
    content->addSubview(title);
    auto count = std::make_shared<platform::UIButton>(platform::CGRectMake(width - 120, 240, 50, 30));
    count->setTag(kCountTag);
    content->addSubview(count);
    auto bookmark = std::make_shared<ZTRButton>(platform::CGRectMake(width - 60, 240, 30, 30));
    bookmark->setTag(kBookmarkTag);
    content->addSubview(bookmark);
    return cell;
}

void ZTRPhotosViewController_iPad::viewDidLoad() {
    ZTRPadListViewController::viewDidLoad();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    // The table must have its data source before loadModel runs, since the answer reloads it.
    setupTable();
    // The button has to exist before setupNavigationBar, which sets its image and skips that step
    // when there is none.
    setupMenuButton();
    // The storyboard starts the spinner.
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    loadModel();
    setupNavigationBar();
}

void ZTRPhotosViewController_iPad::viewWillAppear(bool animated) {
    ZTRPadListViewController::viewWillAppear(animated);
    // On the first push the screen is moving to its parent and viewDidLoad has already styled the
    // bar. When a covering screen is popped it is not, and the bar, shared by the screens of the
    // navigation controller, is styled again.
    if (!isMovingToParentViewController()) setupNavigationBar();
}

void ZTRPhotosViewController_iPad::setupNavigationBar() {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(platform::UIColor::whiteColor());
        ZTRNavigationBarUtility::barTranslucent(true, bar);
        ZTRNavigationBarUtility::barColor(2, "feature", "photos", bar);
        bar->setBarStyle(platform::UIBarStyle::Black);
    }
    if (auto button = sidebarMenuButton()) button->setImage(platform::UIImage::imageNamed("hamburger-white-60x80-"));
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
}

// Returns an empty value before the first successful answer, even if the manager already holds a
// list from elsewhere. Later calls read the manager afresh, so the result can change between
// calls.
Value ZTRPhotosViewController_iPad::photosList() const {
    return loaded_ ? ZTRPhotosManager::sharedManager()->assetList() : Value();
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRPhotosViewController_iPad::loadModel() {
    // The strong capture keeps the screen alive until the callback is released, so the answer can
    // use it without a check.
    auto self = shared<ZTRPhotosViewController_iPad>();
    ZTRPhotosManager::loadModel(std::nullopt,
                                [self](const Value&, const platform::ErrorPtr& error) { self->answerLoad(error); });
}

void ZTRPhotosViewController_iPad::answerLoad(const platform::ErrorPtr& error) {
    // The spinner is found by its tag in the root view, so it has to stay inside that view and
    // keep kSpinnerTag.
    if (auto spinner = view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag)) spinner->stopAnimating();
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        // After a failed first load the flag is still false and the table still hidden. After an
        // earlier success both keep their state, and the rows already shown remain.
        return;
    }
    // This must come before reloadData: the row count goes through photosList, which would still
    // be empty and give a table with no rows.
    loaded_ = true;
    if (auto table = listTableView()) {
        table->setHidden(false);
        table->reloadData();
    }
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::photosDoor,
                                                          ZTRPhotosManager::sharedManager()->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRPhotosViewController_iPad::numberOfRowsInSection(platform::UITableView&, long) {
    // Each row is a gallery, with no extra row at the end: twelve galleries give 12 rows, an empty
    // list none.
    return ZTRListDoors::count(photosList());
}

std::shared_ptr<platform::UITableViewCell> ZTRPhotosViewController_iPad::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    // The entry is looked up in the manager's list at the moment the row is drawn, so the index
    // must fit the list as it is then.
    Value entry = ZTRListDoors::entryAt(photosList(), indexPath.row);
    auto cell = cellFor(tableView);
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(kImageTag))
        image->setImageWithURL(ZTRListDoors::text(entry, "imagePath_Large_Landscape"),
                               platform::UIImage::imageNamed(ZTRListDoors::kPlaceholderImage));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag))
        label->setAttributedText(ZTRFontUtility::ipadListingAltHeadline(entry["titleText"], true));
    // The count sits on a button here, so it is set as a title for the normal state; a
    // galleryCount of 24 shows as "24".
    if (auto button = cell->viewWithTagAs<platform::UIButton>(kCountTag))
        button->setTitle(platform::format("%@", entry["galleryCount"]), platform::UIControlStateNormal);
    if (auto button = cell->viewWithTagAs<ZTRButton>(kBookmarkTag)) {
        std::string slug = ZTRListDoors::text(entry, "slug");
        // Index and slug are written on each fill, because a reused cell still carries those of
        // the row it showed before.
        button->setIndex(indexPath.row);
        button->setSlug(slug);
        ZTRUser::bookmarkBtn(button, slug, ZTRListDoors::kGrayFace);
    }
    return cell;
}

void ZTRPhotosViewController_iPad::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                           const platform::IndexPath& indexPath) {
    // The row's own segue: the cell is its sender.
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
        ZTRListDoors::performSegue(*this, kGallerySegue, Value(cell));
}

void ZTRPhotosViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kGallerySegue) return;
    auto cell = sender.objectAs<platform::UITableViewCell>();
    auto table = listTableView();
    // One empty result covers a sender that is not a cell, a missing table and a cell the table
    // does not know, so the single check below is enough.
    auto indexPath = cell && table ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath) return;
    auto destination = segue.destinationViewController();
    auto origin = std::dynamic_pointer_cast<ZTRPadOriginScreenInputs>(destination);
    auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(destination);
    // The destination must offer both interfaces. With either one missing nothing is set, so it
    // does not end up with a slug but no origin.
    if (!origin || !link) return;
    // The destination gets the slug and its origin, not the list or a row index, so it does not
    // depend on the order of this list.
    link->setSlug(ZTRListDoors::text(ZTRListDoors::entryAt(photosList(), indexPath->row), "slug"));
    origin->setOriginDoorType("photos");
    origin->setOriginNewsType("feature");
}
