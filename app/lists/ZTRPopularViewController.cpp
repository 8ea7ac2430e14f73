/*
 * Shows the list from ZTRPopularManager as one table, with a closing ad row after the last entry.
 * viewDidLoad connects the table, starts the spinner and asks for the load; answerLoad stores the
 * list in popularList_ and reloads. The row count, heights, cells and taps are then all worked out
 * from that same list, so a row number is also a list index until it reaches the count. A tap
 * branches on the entry's typeName to an article segue, a gallery or the player. The gallery path
 * waits for a second load, and tap_ stops another gallery from starting meanwhile.
 */
#include "lists/ZTRPopularViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "lists/ZTRListDoors.h"
#include "model_managers/ZTRPhotosManager.h"
#include "model_managers/ZTRPopularManager.h"
#include "platform/foundation/Log.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITableViewCell.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// The tag is the link to cellForRowAtIndexPath, which looks the label up by it on a reused cell.
std::shared_ptr<platform::UILabel> popularLabel(long tag, platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTag(tag);
    return label;
}

}  // namespace

// Lays out the empty subviews for one identifier; texts are filled in later, so nothing here may
// depend on an entry. An identifier that matches no branch gives a bare cell.
std::shared_ptr<platform::UITableViewCell> ZTRPopularViewController::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    if (identifier == kHeaderCell) {
        content->addSubview(popularLabel(kHeaderTitleTag, platform::CGRectMake(15, 30, width - 30, 36)));
    } else if (identifier == kAssetCell) {
        // The place column spans 15 to 55 and the title starts at 65. Its width of width - 105
        // leaves 40 points free at the right: on a 375-point screen it is 270 wide and ends at
        // 335.
        content->addSubview(popularLabel(kPlaceTag, platform::CGRectMake(15, 10, 40, 40)));
        content->addSubview(popularLabel(kTitleTag, platform::CGRectMake(65, 10, width - 105, 69)));
        content->addSubview(popularLabel(kSubTitleTag, platform::CGRectMake(65, 85, width - 105, 20)));
    } else if (identifier == kAdCell) {
        // Centres the 300 by 250 banner area: at a width of 375 it starts at x = 37.5.
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake((width - 300) / 2, 25, 300, 250));
        container->setTag(kAdContainerTag);
        content->addSubview(container);
    }
    return cell;
}

void ZTRPopularViewController::viewDidLoad() {
    ZTRListDoorViewController::viewDidLoad();
    setupMenuButton("hamburger-black-60x80-");
    auto self = shared<ZTRPopularViewController>();
    if (auto table = listTableView()) {
        table->setDataSource(self);
        table->setDelegate(self);
    }
    // The spinner starts before loadModel, because answerLoad stops it and must not run ahead of
    // the start.
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    pullToRefresh();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
}

void ZTRPopularViewController::viewWillAppear(bool animated) {
    ZTRListDoorViewController::viewWillAppear(animated);
    // After a gallery has been pushed the latch is still 1. Coming back to this screen clears it
    // here, and without this no second gallery could be opened.
    tap_ = 0;
}

void ZTRPopularViewController::updateNavigationBar(bool force) {
    // Without a navigation controller just the bar styling is skipped; the menu button and back
    // item are still set up.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(nullptr);
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, newsType(), doorType(), bar);
    }
    if (auto button = sidebarMenuButton()) button->setImage(platform::UIImage::imageNamed("hamburger-black-60x80-"));
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(backString()));
    ZTRListDoorViewController::updateNavigationBar(force);
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRPopularViewController::loadModel() {
    // The load holds the screen until it answers, so the alert has its presenter.
    auto self = shared<ZTRPopularViewController>();
    ZTRPopularManager::loadModel(std::nullopt, [self](const Value& list, const platform::ErrorPtr& error) {
        self->answerLoad(list, error);
    });
}

// Finishes a load in either outcome. The spinner stops first, so it also goes away on an error. A
// failed load returns before popularList_ is touched, which leaves the rows of an earlier load in
// place and sends no tracking call.
void ZTRPopularViewController::answerLoad(const Value& list, const platform::ErrorPtr& error) {
    if (auto spinner = activityIndicator()) spinner->stopAnimating();
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    // The list has to be stored before reloadData, since the table callbacks read their counts and
    // entries from it.
    popularList_ = list;
    if (auto table = listTableView()) table->reloadData();
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::popular,
                                                          ZTRPopularManager::sharedManager()->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRPopularViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // The extra row is the ad. With 12 entries there are 13 rows and row 12 is the ad; an empty
    // list still has one row.
    return ZTRListDoors::count(popularList_) + 1;
}

std::optional<double> ZTRPopularViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                        const platform::IndexPath& indexPath) {
    // 300 is the 250-point banner with 25 points above and below it, matching the container frame
    // in makeCell.
    if (indexPath.row >= ZTRListDoors::count(popularList_)) return 300;
    Value entry = ZTRListDoors::entryAt(popularList_, indexPath.row);
    if (ZTRListDoors::text(entry, "typeName") == "header") return 76;
    // The title is measured with the same helper that sets the label's line count in
    // cellForRowAtIndexPath, so both must change together. Three lines give 23 * 3 + 55 = 124, and
    // 23 * 3 = 69 is the height of the title label.
    auto lines = ZTRFontUtility::popularLines(ZTRListDoors::attributed(entry["title"]));
    return 23.0 * static_cast<double>(lines) + 55;
}

std::shared_ptr<platform::UITableViewCell> ZTRPopularViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    long count = ZTRListDoors::count(popularList_);
    // The ad row is handled first because its index equals the count and has no entry behind it.
    if (indexPath.row >= count) {
        auto cell = cellWithIdentifier(tableView, kAdCell);
        // While the list is empty the ad cell is shown without a banner request, so nothing is
        // requested before the first list arrives.
        if (count > 0)
            ZTRListDoors::requestBanner(cell->viewWithTag(kAdContainerTag), *this, "popular", "Popular", std::nullopt);
        return cell;
    }
    Value entry = ZTRListDoors::entryAt(popularList_, indexPath.row);
    if (ZTRListDoors::text(entry, "typeName") == "header") {
        auto cell = cellWithIdentifier(tableView, kHeaderCell);
        if (auto label = cell->viewWithTagAs<platform::UILabel>(kHeaderTitleTag))
            label->setText(ZTRListDoors::text(entry, "title"));
        return cell;
    }
    // Any typeName other than "header" ends up here, including types that a tap does not open.
    auto cell = cellWithIdentifier(tableView, kAssetCell);
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kPlaceTag)) label->setText(ZTRListDoors::text(entry, "index"));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag)) {
        auto title = ZTRListDoors::attributed(entry["title"]);
        label->setAttributedText(title);
        label->setNumberOfLines(static_cast<long>(ZTRFontUtility::popularLines(title)));
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kSubTitleTag))
        label->setAttributedText(ZTRListDoors::attributed(entry["subTitle"]));
    return cell;
}

// Opens the screen that fits the entry's type. Headers and unknown types are deselected and then
// match no branch, so nothing opens.
void ZTRPopularViewController::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                       const platform::IndexPath& indexPath) {
    // The ad row has no entry, so its tap ends here.
    if (indexPath.row >= ZTRListDoors::count(popularList_)) return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    Value entry = ZTRListDoors::entryAt(popularList_, indexPath.row);
    std::string typeName = ZTRListDoors::text(entry, "typeName");
    ZTR_LOG(TRACE, "RRR = %@", Value(typeName));
    if (typeName == "content_article") {
        // The slug travels as the segue's sender, and prepareForSegue hands it to the destination.
        ZTRListDoors::performSegue(*this, kArticleSegue, Value(ZTRListDoors::text(entry, "slug")));
    } else if (typeName == "content_gallery") {
        openGallery(ZTRListDoors::text(entry, "slug"));
    } else if (typeName == "content_video") {
        ZTRListDoors::PlayerInputs inputs;
        inputs.pid = Value(ZTRListDoors::text(entry, "mpxPublicId"));
        ZTRListDoors::presentPlayer(*this, inputs);
    }
}

// Prepares the gallery screen first, then loads the photos, and pushes the screen once they have
// arrived. While a load is pending, further gallery taps return at the first line.
void ZTRPopularViewController::openGallery(const std::string& slug) {
    if (tap_ == 1) return;
    auto gallery = ZTRScreenLookup::screen("ZTRPhotos", "Gallery");
    if (!gallery) return;
    // The latch closes after the lookup has succeeded. Setting it earlier would block later taps
    // when no screen was found, as no load would follow to reopen it.
    tap_ = 1;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(gallery)) destination->setSlug(slug);
    if (auto inputs = std::dynamic_pointer_cast<ZTRGalleryScreenInputs>(gallery)) inputs->setIndex(0);
    auto self = shared<ZTRPopularViewController>();
    // The block holds both this screen and the unpushed gallery, which has no other owner here
    // until the push.
    ZTRPhotosManager::loadModel(std::nullopt, [self, gallery, slug](const Value&, const platform::ErrorPtr& error) {
        if (error) {
            // The reader may try the gallery again at once.
            self->tap_ = 0;
            ZTRListDoors::presentAlert(*self, kRequestErrorTitle, error);
            return;
        }
        Value matching = Value::array();
        // The photos are read from the shared manager, not from the block's unused first argument.
        // The loop keeps the entries whose slug equals the tapped one, in list order: slugs a, b,
        // a with a tapped give two photos. Entries without a string slug are skipped, and no match
        // leaves an empty array, which is still handed over.
        Value photos = ZTRPhotosManager::sharedManager()->assetList();
        for (long i = 0; i < ZTRListDoors::count(photos); ++i) {
            Value entry = ZTRListDoors::entryAt(photos, i);
            if (entry.isDictionary() && entry["slug"].isString() && entry["slug"].string() == slug) matching.push(entry);
        }
        if (auto inputs = std::dynamic_pointer_cast<ZTRGalleryScreenInputs>(gallery)) inputs->setPhotosList(matching);
        if (auto navigation = self->navigationController()) navigation->pushViewController(gallery, true);
    });
}

void ZTRPopularViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    // Other segues pass through untouched.
    if (segue.identifier() != kArticleSegue) return;
    // A sender that is not a string becomes an empty slug, which is still set on the destination.
    std::string slug = sender.isString() ? sender.string() : std::string();
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(segue.destinationViewController()))
        destination->setSlug(slug);
    ZTR_LOG(TRACE, "request slug: %@", Value(slug));
}
