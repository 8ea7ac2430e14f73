/*
 * Shows videos as a table of full-width cards that snaps to the top of a card when a drag ends,
 * with an ad row after the last one. The table stays hidden until answerLoad has copied the list
 * and its info from the shared manager. Filling a card also loads its buttons with what their
 * handlers need: play and share work from the button alone, while bookmark uses the stored row to
 * find the entry in videosList_. The snapping relies on the same height callback as the table, so
 * offsets and rows agree.
 */
#include "lists/ZTRVideosViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "links/ZTRSharing.h"
#include "lists/ZTRListDoors.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRVideosManager.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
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
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

using VideosHandler = void (ZTRVideosViewController::*)(const std::shared_ptr<ZTRButton>&);

// Creates one card button whose tap calls the given member function on the screen. The same
// closure serves play, bookmark and share; the member pointer is what differs.
std::shared_ptr<ZTRButton> videosCardButton(ZTRVideosViewController& screen, long tag, platform::CGRect frame,
                                            VideosHandler handler, const char* actionName) {
    auto button = std::make_shared<ZTRButton>(frame);
    button->setTag(tag);
    // The screen owns the table, which owns the cells and their buttons. A strong pointer in the
    // target would keep the screen alive through its own button.
    std::weak_ptr<ZTRVideosViewController> weak = screen.shared<ZTRVideosViewController>();
    button->addTarget(
        [weak, handler](platform::UIControl& sender) {
            auto self = weak.lock();
            // The sender arrives as a plain control. If it is no ZTRButton the cast gives null,
            // and the three handlers return on null.
            if (self) ((*self).*handler)(std::dynamic_pointer_cast<ZTRButton>(sender.shared_from_this()));
        },
        platform::UIControlEventTouchUpInside, actionName);
    return button;
}

}  // namespace

std::shared_ptr<platform::UITableViewCell> ZTRVideosViewController::makeCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    // The picture has a 4:3 shape, and everything below it is placed from its lower edge. On a
    // 375-point screen it is 281.25 high, so the title starts at 316.25 and the buttons at 421.25.
    double pictureHeight = width * 0.75;
    if (identifier == kCardCell) {
        auto image = std::make_shared<platform::UIImageView>();
        image->setFrame(platform::CGRectMake(0, 0, width, pictureHeight));
        image->setTag(kImageTag);
        content->addSubview(image);
        // Half of 65 is 32.5, so subtracting 32 centres the button on the picture to within half a
        // point.
        auto play = videosCardButton(*this, kPlayTag, platform::CGRectMake(width / 2 - 32, pictureHeight / 2 - 32, 65, 65),
                                     &ZTRVideosViewController::videoPressed, "videoPressed:");
        play->setImage(platform::UIImage::imageNamed("play-video-65x65-"), platform::UIControlStateNormal);
        content->addSubview(play);
        auto date = std::make_shared<platform::UILabel>(platform::CGRectMake(15, pictureHeight + 10, width - 30, 20));
        date->setTag(kDateTag);
        content->addSubview(date);
        // The width of 270 is also the width that lines() measures with; the two have to stay
        // equal for the line count to fit.
        auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(15, pictureHeight + 35, 270, 100));
        title->setTag(kTitleTag);
        content->addSubview(title);
        // No image is set here, unlike for share, since it depends on the entry;
        // cellForRowAtIndexPath passes the button to ZTRUser::bookmarkBtn. At a width of 375 it
        // spans 285 to 315 and share 325 to 355.
        content->addSubview(videosCardButton(*this, kBookmarkTag,
                                             platform::CGRectMake(width - 90, pictureHeight + 140, 30, 30),
                                             &ZTRVideosViewController::bookmarkPressed, "bookmarkPressed:"));
        auto share = videosCardButton(*this, kShareTag, platform::CGRectMake(width - 50, pictureHeight + 140, 30, 30),
                                      &ZTRVideosViewController::sharePressed, "sharePressed:");
        share->setImage(platform::UIImage::imageNamed("share-black-27x27-"), platform::UIControlStateNormal);
        content->addSubview(share);
    } else if (identifier == kAdCell) {
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake((width - 300) / 2, 25, 300, 250));
        container->setTag(kAdContainerTag);
        content->addSubview(container);
    }
    return cell;
}

void ZTRVideosViewController::viewDidLoad() {
    ZTRListDoorViewController::viewDidLoad();
    setupMenuButton("hamburger-black-60x80-");
    auto self = shared<ZTRVideosViewController>();
    if (auto table = listTableView()) {
        table->setDataSource(self);
        table->setDelegate(self);
        // The row count is at least one, so a visible table would show a lone ad row before the
        // videos arrive. answerLoad shows the table on success, and after a failed first load it
        // stays hidden.
        table->setHidden(true);
        // Goes with the snapping at the end of a drag: the table comes to rest soon after the
        // finger lifts.
        table->setDecelerationRate(ZTRListDoors::kFastDecelerationRate);
    }
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    pullToRefresh();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
}

void ZTRVideosViewController::updateNavigationBar(bool force) {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setBarTintColor(nullptr);
        ZTRNavigationBarUtility::barTranslucent(false, bar);
        ZTRNavigationBarUtility::barColor(ZTRNavigationBarUtility::kLightBarColor, "feature", "video", bar);
    }
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
    ZTRListDoorViewController::updateNavigationBar(force);
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRVideosViewController::loadModel() {
    auto self = shared<ZTRVideosViewController>();
    // The list passed to the block is ignored, because answerLoad reads the list, its info and the
    // tracking context from the shared manager.
    ZTRVideosManager::loadModel(std::nullopt,
                                [self](const Value&, const platform::ErrorPtr& error) { self->answerLoad(error); });
}

// Ends the spinner in both cases. After an error the stored list, the table's visibility and the
// tracking are left as they were.
void ZTRVideosViewController::answerLoad(const platform::ErrorPtr& error) {
    if (auto spinner = activityIndicator()) spinner->stopAnimating();
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    auto manager = ZTRVideosManager::sharedManager();
    // The list and its info are taken together, so the ad row's slug belongs to the videos on
    // screen. Both must be set before reloadData.
    videosList_ = manager->assetList();
    videosListInfo_ = manager->assetListInfo();
    if (auto table = listTableView()) {
        table->setHidden(false);
        table->reloadData();
    }
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::videosDoor,
                                                          manager->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRVideosViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // One more than the videos, for the ad. With 8 videos, row 8 is the ad row.
    return ZTRListDoors::count(videosList_) + 1;
}

std::optional<double> ZTRVideosViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                       const platform::IndexPath&) {
    // Cards and the ad row have one common height, which makes the snap offsets multiples of it.
    return ZTRListDoors::cardRowHeight();
}

// Counts the lines that a title needs at the label's 270-point width. An entry that is not a
// dictionary is measured as an empty value.
long ZTRVideosViewController::lines(const platform::IndexPath& indexPath) const {
    Value entry = ZTRListDoors::entryAt(videosList_, indexPath.row);
    auto title = ZTRListDoors::attributed(entry.isDictionary() ? entry["title"] : Value());
    return static_cast<long>(ZTRFontUtility::lines(title, 270, "HelveticaNeue-Thin", 27));
}

std::shared_ptr<platform::UITableViewCell> ZTRVideosViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    if (row >= ZTRListDoors::count(videosList_)) {
        auto cell = cellWithIdentifier(tableView, kAdCell);
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
        std::string slug = ZTRListDoors::text(videosListInfo_, "slug");
        // The banner request needs the slug for its host string, so without one the ad cell stays
        // empty.
        if (!slug.empty())
            ZTRListDoors::requestBanner(cell->viewWithTag(kAdContainerTag), *this, "video", "Video",
                                        ZTRSettings::shared()->hostWithSlug(slug));
        return cell;
    }
    Value entry = ZTRListDoors::entryAt(videosList_, row);
    auto cell = cellWithIdentifier(tableView, kCardCell);
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(kImageTag))
        image->setImageWithURL(ZTRListDoors::text(entry, "image"),
                               platform::UIImage::imageNamed(ZTRListDoors::kPlaceholderImage));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kDateTag)) {
        label->setAttributedText(ZTRListDoors::attributed(entry["publishedDate"]));
        // The divisor is a double on purpose of the arithmetic: 178 / 255.0 is about 0.698,
        // whereas whole-number division would give 0, which is black.
        label->setTextColor(platform::UIColor::colorWithRed(178 / 255.0, 178 / 255.0, 178 / 255.0, 1));
    }
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag)) {
        long width = ZTRListDoors::screenWidth();
        // The entry carries title variants for particular screen widths. The match is exact: 414
        // takes "title6Plus", 375 takes "title6", and any other width, such as 320, takes "title".
        const char* key = width == 414 ? "title6Plus" : width == 375 ? "title6" : "title";
        label->setAttributedText(ZTRListDoors::attributed(entry[key]));
        label->setNumberOfLines(lines(indexPath));
    }
    std::string slug = ZTRListDoors::text(entry, "slug");
    if (auto button = cell->viewWithTagAs<ZTRButton>(kBookmarkTag)) {
        // Cells are reused, so the row is written again on each fill. bookmarkPressed looks the
        // entry up by it, and an old value would bookmark another video.
        button->setIndex(row);
        button->setSlug(slug);
        ZTRUser::bookmarkBtn(button, slug, ZTRListDoors::kGrayFace);
    }
    // videoPressed builds its player inputs from these fields and does not go back to the list, so
    // each of them has to be refreshed for a reused cell.
    if (auto button = cell->viewWithTagAs<ZTRButton>(kPlayTag)) {
        button->setVideoPID(slug);
        button->setIs360(ZTRListDoors::text(entry, "is360"));
        button->setPermalink(ZTRListDoors::text(entry, "permalink"));
        button->setItemTitle(ZTRListDoors::text(entry, "titleText"));
        button->setIndex(row);
    }
    // sharePressed likewise reads just the button, and it leaves out title or image when the
    // string is empty.
    if (auto button = cell->viewWithTagAs<ZTRButton>(kShareTag)) {
        button->setPermalink(ZTRListDoors::text(entry, "permalink"));
        button->setItemTitle(ZTRListDoors::text(entry, "titleText"));
        button->setPromoImagePath(ZTRListDoors::text(entry, "image"));
    }
    return cell;
}

void ZTRVideosViewController::didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) {
    // The ad row has no video behind it.
    if (indexPath.row >= ZTRListDoors::count(videosList_)) return;
    Value entry = ZTRListDoors::entryAt(videosList_, indexPath.row);
    // A tap on the card itself takes the values straight from the entry, including its typeName as
    // content type; the play button's handler sets a fixed "content_video".
    ZTRListDoors::PlayerInputs inputs;
    inputs.pid = entry["mpxId"];
    inputs.is360 = entry["is360"];
    inputs.permalink = entry["permalink"];
    inputs.title = entry["titleText"];
    inputs.contentType = entry["typeName"];
    inputs.doorType = kDoorType;
    ZTRListDoors::presentPlayer(*this, inputs);
}

void ZTRVideosViewController::videoPressed(const std::shared_ptr<ZTRButton>& sender) {
    // Null means that the control was not a ZTRButton.
    if (!sender) return;
    ZTRListDoors::PlayerInputs inputs;
    inputs.pid = Value(sender->videoPID());
    inputs.is360 = Value(sender->is360());
    inputs.permalink = Value(sender->permalink());
    inputs.title = Value(sender->itemTitle());
    inputs.contentType = Value("content_video");
    inputs.doorType = kDoorType;
    ZTRListDoors::presentPlayer(*this, inputs);
}

// ---- Snapping ------------------------------------------------------------------------------------

platform::CGPoint ZTRVideosViewController::offsetForTopOfRow(long row) {
    // Adds up the heights of the rows above the given one, so row 0 gives 0 and row 3 gives three
    // row heights. Using the height callback keeps this correct if rows ever differ in height.
    // Without a table the result is 0.
    double y = 0;
    if (auto table = listTableView())
        for (long i = 0; i < row; ++i)
            y += heightForRowAtIndexPath(*table, platform::IndexPath::indexPathForRow(i, 0)).value_or(0);
    return {0, y};
}

// Redirects the end of a drag to the top of a card. The target offset is passed by reference: it
// comes in as the place where scrolling would stop, and what is written back becomes the new
// resting place.
void ZTRVideosViewController::scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint,
                                                        platform::CGPoint& targetContentOffset) {
    auto table = listTableView();
    // Reacts to this screen's own table and leaves the target of any other scroll view alone.
    if (!table || &scrollView != table.get()) return;
    // There may be no row at the target point, for instance past the last one. snapRow then gets
    // an empty row and has the target and current offsets to decide with.
    auto indexPath = table->indexPathForRowAtPoint(targetContentOffset);
    long row = ZTRListDoors::snapRow(indexPath ? std::optional<long>(indexPath->row) : std::nullopt,
                                     targetContentOffset.y, table->contentOffset().y);
    // The x part becomes 0 as well, since the table scrolls vertically.
    targetContentOffset = offsetForTopOfRow(row);
}

// ---- Bookmark and share --------------------------------------------------------------------------

void ZTRVideosViewController::bookmarkPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    // The row was stored when the cell was filled, so this is the entry shown beside the button as
    // long as the list is unchanged.
    Value entry = ZTRListDoors::entryAt(videosList_, sender->index());
    // Stops before anything is written to or removed from the bookmarks.
    if (!entry.isDictionary()) return;
    // A saved bookmark carries the media id under the key the bookmarks screens read.
    if (!entry["mpxId"].isNone()) entry.set("mpxPublicId", entry["mpxId"]);
    std::string slug = ZTRListDoors::text(entry, "slug");
    Value context = ZTRVideosManager::sharedManager()->trackingContext();
    // The stored bookmarks decide the direction of the toggle, not the image on the button. In
    // both directions the image changes just after the save or delete has reported success, so the
    // button keeps matching what is stored.
    if (!ZTRUser::checkBookmark(slug)) {
        if (ZTRUser::saveBookmarkFile(slug, entry, context))
            sender->setImage(platform::UIImage::imageNamed(ZTRListDoors::kBookmarkOnImage), platform::UIControlStateNormal);
    } else if (ZTRUser::deleteAndUpdateBookmarkFile(slug, context)) {
        sender->setImage(platform::UIImage::imageNamed(ZTRListDoors::kBookmarkOffImage), platform::UIControlStateNormal);
    }
}

void ZTRVideosViewController::sharePressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    // Stays empty when the button has no permalink; the share screen is still presented, with
    // whatever title and image there are.
    std::optional<platform::URL> url;
    if (!sender->permalink().empty()) url = platform::URL::parse(sender->permalink());
    // Empty strings are left out, so a key in the options means that there is a text behind it.
    Value options = Value::dictionary();
    if (!sender->itemTitle().empty()) options.set(ZTRSharing::kShareTitle, sender->itemTitle());
    if (!sender->promoImagePath().empty()) options.set(ZTRSharing::kShareImage, sender->promoImagePath());
    ZTRSharing::sharedController()->presentWithURL(*this, sender, url, options);
}
