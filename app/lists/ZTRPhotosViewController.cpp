/*
 * Runs the phone photo list from load to gallery, bookmark and share. A load answer copies the
 * manager's list and list info into the screen, and rows, taps and bookmark presses then read that
 * copy by row index. The table has one row more than the list, so row-based code compares the
 * index with the list count before treating a row as a gallery. Cells are found again by tag, and
 * the buttons in them carry the row's data to their press handlers. Taps go through the gallery
 * segue, where the sender is turned back into a row.
 */
#include "lists/ZTRPhotosViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "links/ZTRSharing.h"
#include "lists/ZTRListDoors.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRPhotosManager.h"
#include "platform/foundation/Format.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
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
#include "settings/ZTRSettings.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

// Builds the subviews for one of the two prototypes and tags them, and cellForRowAtIndexPath later
// fills them through those tags. An identifier that matches neither branch yields a plain cell
// with no tagged views.
std::shared_ptr<platform::UITableViewCell> ZTRPhotosViewController::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    if (identifier == kCardCell) {
        auto image = std::make_shared<platform::UIImageView>();
        // The picture is 4:3 and everything below it is placed from its bottom edge. At width 375
        // it is 281.25 high, the title runs from 291.25 to 391.25, the buttons start at 391.25 and
        // the count at 396.25.
        image->setFrame(platform::CGRectMake(0, 0, width, width * 0.75));
        image->setTag(kImageTag);
        content->addSubview(image);
        auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(15, width * 0.75 + 10, width - 30, 100));
        title->setTag(kTitleTag);
        content->addSubview(title);
        auto count = std::make_shared<platform::UILabel>(platform::CGRectMake(15, width * 0.75 + 115, 150, 20));
        count->setTag(kCountTag);
        content->addSubview(count);
        // Both button handlers hold the screen weakly, because the screen owns the table, the
        // table owns its cells and the cells own the buttons. A press after the screen is gone
        // does nothing.
        std::weak_ptr<ZTRPhotosViewController> weak = shared<ZTRPhotosViewController>();
        auto bookmark = std::make_shared<ZTRButton>(platform::CGRectMake(width - 90, width * 0.75 + 110, 30, 30));
        bookmark->setTag(kBookmarkTag);
        bookmark->addTarget(
            [weak](platform::UIControl& sender) {
                auto self = weak.lock();
                if (self) self->bookmarkPressed(std::dynamic_pointer_cast<ZTRButton>(sender.shared_from_this()));
            },
            platform::UIControlEventTouchUpInside, "bookmarkPressed:");
        content->addSubview(bookmark);
        auto share = std::make_shared<ZTRButton>(platform::CGRectMake(width - 50, width * 0.75 + 110, 30, 30));
        share->setTag(kShareTag);
        share->setImage(platform::UIImage::imageNamed("share-black-27x27-"), platform::UIControlStateNormal);
        share->addTarget(
            [weak](platform::UIControl& sender) {
                auto self = weak.lock();
                if (self) self->sharePressed(std::dynamic_pointer_cast<ZTRButton>(sender.shared_from_this()));
            },
            platform::UIControlEventTouchUpInside, "sharePressed:");
        content->addSubview(share);
    } else if (identifier == kAdCell) {
        // The 300 by 250 container is centred across the screen: a width of 375 puts its left edge
        // at 37.5, a width of 320 at 10.
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake((width - 300) / 2, 25, 300, 250));
        container->setTag(kAdContainerTag);
        content->addSubview(container);
    }
    return cell;
}

void ZTRPhotosViewController::viewDidLoad() {
    ZTRListDoorViewController::viewDidLoad();
    setupMenuButton("hamburger-black-60x80-");
    auto self = shared<ZTRPhotosViewController>();
    if (auto table = listTableView()) {
        table->setDataSource(self);
        table->setDelegate(self);
        // The table stays hidden until answerLoad succeeds, so the lone ad row of an empty list is
        // not shown while loading.
        table->setHidden(true);
        table->setDecelerationRate(ZTRListDoors::kFastDecelerationRate);
    }
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    pullToRefresh();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    // The load starts after the table is wired and the spinner is running, so even an immediate
    // answer finds both ready to be updated.
    loadModel();
}

void ZTRPhotosViewController::updateNavigationBar(bool force) {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(nullptr);
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, "feature", "photos", bar);
    }
    if (auto button = sidebarMenuButton()) button->setImage(platform::UIImage::imageNamed("hamburger-black-60x80-"));
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle("Photos"));
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
    ZTRListDoorViewController::updateNavigationBar(force);
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRPhotosViewController::loadModel() {
    // The callback holds the screen strongly, so the screen lives at least until the callback is
    // released and self is valid when the answer arrives.
    auto self = shared<ZTRPhotosViewController>();
    ZTRPhotosManager::loadModel(std::nullopt,
                                [self](const Value&, const platform::ErrorPtr& error) { self->answerLoad(error); });
}

// Stops the spinner for success and failure alike. An error returns before the stored list is
// touched, so a failed refresh leaves the earlier rows in place, and a failed first load leaves
// the table hidden behind the alert.
void ZTRPhotosViewController::answerLoad(const platform::ErrorPtr& error) {
    if (auto spinner = activityIndicator()) spinner->stopAnimating();
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    auto manager = ZTRPhotosManager::sharedManager();
    // Both values must be stored before reloadData, since the row count and the cells are read
    // from them rather than from the manager.
    photosList_ = manager->assetList();
    photosListInfo_ = manager->assetListInfo();
    if (auto table = listTableView()) {
        table->setHidden(false);
        table->reloadData();
    }
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::photosDoor,
                                                          manager->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRPhotosViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // The extra row is the ad. Twelve galleries give 13 rows, with cards at 0 to 11 and the ad at
    // 12; an empty list gives just the ad at row 0.
    return ZTRListDoors::count(photosList_) + 1;
}

std::optional<double> ZTRPhotosViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                       const platform::IndexPath&) {
    // The ad row gets the same height as a card, and offsetForTopOfRow adds up these same values,
    // so a change here moves the snap positions too.
    return ZTRListDoors::cardRowHeight();
}

std::shared_ptr<platform::UITableViewCell> ZTRPhotosViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    // The ad row has no entry in the list, so it must be handled before entryAt is called with its
    // index.
    if (row >= ZTRListDoors::count(photosList_)) {
        auto cell = cellWithIdentifier(tableView, kAdCell);
        std::string slug = ZTRListDoors::text(photosListInfo_, "slug");
        // The slug comes from the list info, not from a gallery, and becomes part of the banner's
        // target. Without one no banner is requested and the container is left as it is.
        if (!slug.empty())
            ZTRListDoors::requestBanner(cell->viewWithTag(kAdContainerTag), *this, "photos", "Gallery",
                                        ZTRSettings::shared()->hostWithSlug(slug));
        return cell;
    }
    Value entry = ZTRListDoors::entryAt(photosList_, row);
    auto cell = cellWithIdentifier(tableView, kCardCell);
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(kImageTag))
        image->setImageWithURL(ZTRListDoors::text(entry, "imagePath"),
                               platform::UIImage::imageNamed(ZTRListDoors::kPlaceholderImage));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag)) {
        long width = ZTRListDoors::screenWidth();
        // Screen widths of 375 and 414 read the title6Plus text and other widths read title; a
        // width of 320, for example, takes title.
        label->setAttributedText(ZTRListDoors::attributed(entry[width == 375 || width == 414 ? "title6Plus" : "title"]));
        // Zero removes the line limit, so a long title can wrap within the 100 point high label.
        label->setNumberOfLines(0);
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kCountTag)) {
        // A galleryCount of 24 is shown as "24 Photos".
        label->setText(platform::format("%@ Photos", entry["galleryCount"]));
        label->setTextColor(platform::UIColor::colorWithRed(178 / 255.0, 178 / 255.0, 178 / 255.0, 1));
    }
    std::string slug = ZTRListDoors::text(entry, "slug");
    if (auto button = cell->viewWithTagAs<ZTRButton>(kBookmarkTag)) {
        // Cells are reused for other rows, so index and slug are rewritten on each fill.
        // bookmarkPressed uses the index to find the entry, and a stale one would bookmark a
        // different gallery.
        button->setIndex(row);
        button->setSlug(slug);
        ZTRUser::bookmarkBtn(button, slug, ZTRListDoors::kGrayFace);
    }
    // What sharePressed needs is stored on the button itself, so sharing does not look the entry
    // up again. Each field is set even when its text is empty, which clears what a reused cell
    // carried from another row.
    if (auto button = cell->viewWithTagAs<ZTRButton>(kShareTag)) {
        button->setIndex(row);
        button->setPermalink(ZTRListDoors::text(entry, "permalink"));
        button->setItemTitle(ZTRListDoors::text(entry, "titleText"));
        button->setPromoImagePath(ZTRListDoors::text(entry, "imagePath"));
    }
    return cell;
}

void ZTRPhotosViewController::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                      const platform::IndexPath& indexPath) {
    // The ad row has no gallery to open, so a tap on it ends here.
    if (indexPath.row >= ZTRListDoors::count(photosList_)) return;
    // The card's own segue: the cell is its sender.
    auto cell = tableView.cellForRowAtIndexPath(indexPath);
    // The table returns no cell for a row that is not on screen, and then no segue is performed.
    if (cell) ZTRListDoors::performSegue(*this, kGallerySegue, Value(cell));
}

void ZTRPhotosViewController::showGalleryDetailPressed(const std::shared_ptr<ZTRButton>& sender) {
    // Here the sender is a button and not a cell, so rowOfSender finds the row from the button's
    // position.
    ZTRListDoors::performSegue(*this, kGallerySegue, Value(sender));
}

// Turns the sender of a segue back into its row. A button is located by its centre point in the
// table, a cell by asking the table directly; another sender, a missing table or a place outside
// the rows gives no value.
std::optional<long> ZTRPhotosViewController::rowOfSender(const Value& sender) {
    auto table = listTableView();
    if (!table) return std::nullopt;
    if (auto button = sender.objectAs<platform::UIButton>()) {
        auto frame = button->frame();
        // The frame is in the coordinates of the button's parent, so the conversion to table
        // coordinates has to start from that parent. A frame at x 325, y 391.25 with size 30 by 30
        // has its centre at 340, 406.25.
        platform::CGPoint centre{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
        auto parent = button->superview();
        platform::CGPoint point = parent ? parent->convertPoint(centre, table.get()) : centre;
        auto indexPath = table->indexPathForRowAtPoint(point);
        if (indexPath) return indexPath->row;
        return std::nullopt;
    }
    if (auto cell = sender.objectAs<platform::UITableViewCell>()) {
        auto indexPath = table->indexPathForCell(*cell);
        if (indexPath) return indexPath->row;
    }
    return std::nullopt;
}

// Hands the chosen gallery to the next screen. Each early return leaves the destination without
// its inputs: another segue, a sender with no row, the ad row, or a destination that does not take
// a photo list.
void ZTRPhotosViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kGallerySegue) return;
    auto row = rowOfSender(sender);
    if (!row || *row >= ZTRListDoors::count(photosList_)) return;
    auto destination = segue.destinationViewController();
    auto gallery = std::dynamic_pointer_cast<ZTRGalleryScreenInputs>(destination);
    if (!gallery) return;
    // The slug is optional: a destination without the link interface still gets the list and the
    // index below.
    if (auto link = std::dynamic_pointer_cast<ZTRLinkDestination>(destination))
        link->setSlug(ZTRListDoors::text(ZTRListDoors::entryAt(photosList_, *row), "slug"));
    // The whole list goes along with the index, because the index has meaning only within that
    // same list.
    gallery->setPhotosList(photosList_);
    gallery->setIndex(*row);
}

// ---- Snapping ------------------------------------------------------------------------------------

platform::CGPoint ZTRPhotosViewController::offsetForTopOfRow(long row) {
    // Adds the heights of the rows above the wanted one. With rows 500 high, row 3 starts at 1500;
    // row 0, a negative row or a missing table gives 0. There is no upper bound check on the row.
    double y = 0;
    if (auto table = listTableView())
        for (long i = 0; i < row; ++i)
            y += heightForRowAtIndexPath(*table, platform::IndexPath::indexPathForRow(i, 0)).value_or(0);
    return {0, y};
}

void ZTRPhotosViewController::scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint,
                                                        platform::CGPoint& targetContentOffset) {
    auto table = listTableView();
    // The offsets are meaningful only for this screen's own table, so drags from another scroll
    // view are ignored.
    if (!table || &scrollView != table.get()) return;
    // The lookup finds no row when the proposed stop lies outside the rows. snapRow is told so by
    // an empty optional and still has the proposed and current offsets to choose a row from.
    auto indexPath = table->indexPathForRowAtPoint(targetContentOffset);
    long row = ZTRListDoors::snapRow(indexPath ? std::optional<long>(indexPath->row) : std::nullopt,
                                     targetContentOffset.y, table->contentOffset().y);
    // The parameter is a reference that the scroll view reads back, so assigning it changes where
    // the scroll comes to rest: at the top edge of the chosen row.
    targetContentOffset = offsetForTopOfRow(row);
}

// ---- Bookmark and share --------------------------------------------------------------------------

void ZTRPhotosViewController::bookmarkPressed(const std::shared_ptr<ZTRButton>& sender) {
    // The press handler passes the result of a dynamic cast, which is null if the control is not a
    // ZTRButton.
    if (!sender) return;
    Value entry = ZTRListDoors::entryAt(photosList_, sender->index());
    std::string slug = ZTRListDoors::text(entry, "slug");
    // Toggles the bookmark according to what is stored now, not according to the picture on the
    // button. The picture changes only after the delete or save reports success, so a failed write
    // leaves the old one showing.
    if (ZTRUser::checkBookmark(slug)) {
        if (ZTRUser::deleteAndUpdateBookmarkFile(slug, Value()))
            sender->setImage(platform::UIImage::imageNamed(ZTRListDoors::kBookmarkOffImage), platform::UIControlStateNormal);
    } else if (ZTRUser::saveBookmarkFile(slug, entry, Value())) {
        sender->setImage(platform::UIImage::imageNamed(ZTRListDoors::kBookmarkOnImage), platform::UIControlStateNormal);
    }
}

void ZTRPhotosViewController::sharePressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    // The address stays unset when the button has no permalink, and the share still goes ahead
    // with whatever title and image are present.
    std::optional<platform::URL> url;
    if (!sender->permalink().empty()) url = platform::URL::parse(sender->permalink());
    Value options = Value::dictionary();
    // Empty texts are left out of the options, so a missing key and not an empty string marks an
    // absent title or image.
    if (!sender->itemTitle().empty()) options.set(ZTRSharing::kShareTitle, sender->itemTitle());
    if (!sender->promoImagePath().empty()) options.set(ZTRSharing::kShareImage, sender->promoImagePath());
    auto sharing = ZTRSharing::sharedController();
    sharing->shareWithURL(url, options);
    // The sheet is taken from the sharing controller after shareWithURL has run, and nothing is
    // presented if there is none.
    if (auto sheet = sharing->activityController()) presentViewController(sheet, true);
}
