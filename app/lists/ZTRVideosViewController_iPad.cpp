/*
 * Fills a table with wide video rows and opens the player for a chosen one. viewDidLoad() prepares
 * the table and bar and starts the load; answerLoad() then sets loaded_, which lets videosList()
 * pass the shared manager's list on to the table methods. A tap on a row builds its player info
 * from the list entry, while a tap on the play button uses the values cellForRowAtIndexPath()
 * stored in that button. Both ways meet in loadFullVideoWithInfo().
 */
#include "lists/ZTRVideosViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "lists/ZTRListDoors.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRVideosManager_iPad.h"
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
#include "platform/ui/UITableViewCell.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// A value the entry or button lacks stays out of the info.
void padVideosPut(Value& info, const char* key, const Value& value) {
    // Both a missing key and an explicit null are dropped, so a key that is present in the info
    // has a real value.
    if (value.isNone() || value.isNull()) return;
    info.set(key, value);
}

// Button properties are plain strings with no way to say missing, so an empty one becomes a none
// Value that padVideosPut() then leaves out.
Value padVideosText(const std::string& text) { return text.empty() ? Value() : Value(text); }

}  // namespace

// Builds the empty row; cellForRowAtIndexPath() finds the subviews again by tag and fills them.
// The picture goes in first because later subviews are drawn over it. The frames come from the
// screen width at creation: at 768 points the title runs from 110 to 678 and the bookmark from 708
// to 738.
std::shared_ptr<platform::UITableViewCell> ZTRVideosViewController_iPad::makeCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kVideoCell);
    auto content = cell->contentView();
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    auto image = std::make_shared<platform::UIImageView>();
    image->setFrame(platform::CGRectMake(0, 0, width, 300));
    image->setTag(kImageTag);
    content->addSubview(image);
    auto play = std::make_shared<ZTRButton>(platform::CGRectMake(30, 230, 65, 65));
    play->setTag(kPlayTag);
    play->setImage(platform::UIImage::imageNamed("play-video-65x65-"), platform::UIControlStateNormal);
    // The button's handler holds the controller weakly, since the controller's table owns the cell
    // and a strong reference would form a cycle.
    std::weak_ptr<ZTRVideosViewController_iPad> weak = shared<ZTRVideosViewController_iPad>();
    play->addTarget(
        [weak](platform::UIControl& sender) {
            auto self = weak.lock();
            // The cast gives null for a sender that isn't a ZTRButton, and videoPressed() ignores
            // null.
            if (self) self->videoPressed(std::dynamic_pointer_cast<ZTRButton>(sender.shared_from_this()));
        },
        platform::UIControlEventTouchUpInside, "videoPressed:");
    content->addSubview(play);
    auto title = std::make_shared<platform::UILabel>(platform::CGRectMake(110, 220, width - 200, 80));
    title->setTag(kTitleTag);
    content->addSubview(title);
    auto bookmark = std::make_shared<ZTRButton>(platform::CGRectMake(width - 60, 250, 30, 30));
    bookmark->setTag(kBookmarkTag);
    content->addSubview(bookmark);
    return cell;
}

void ZTRVideosViewController_iPad::viewDidLoad() {
    ZTRPadListViewController::viewDidLoad();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    setupTable();
    setupMenuButton();
    setupNavigationBar();
    // The spinner starts before the load is asked for, so an answer that arrives at once can still
    // stop it.
    if (auto spinner = activityIndicator()) spinner->startAnimating();
    loadModel();
}

void ZTRVideosViewController_iPad::setupNavigationBar() {
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // Clears a tint left by another screen on the same navigation controller before the
        // translucent style and the colour are applied.
        bar->setBarTintColor(nullptr);
        ZTRNavigationBarUtility::barTranslucent(true, bar);
        ZTRNavigationBarUtility::barColor(2, "feature", "video", bar);
    }
    if (auto button = sidebarMenuButton()) button->setImage(platform::UIImage::imageNamed("hamburger-white-60x80-"));
    // The empty back title applies to a screen pushed on top of this one, and the blank label
    // below stands in for this screen's own title.
    navigationItem()->setBackBarButtonItem(platform::UIBarButtonItem::withTitle(""));
    navigationItem()->setTitleView(std::make_shared<platform::UILabel>());
}

// Gives a none Value until the first load succeeds, even if the shared manager already holds a
// list. loaded_ isn't cleared again, so after a later failure the manager's list is still used.
Value ZTRVideosViewController_iPad::videosList() const {
    return loaded_ ? ZTRVideosManager_iPad::sharedManager()->assetList() : Value();
}

// ---- Loading -------------------------------------------------------------------------------------

void ZTRVideosViewController_iPad::loadModel() {
    auto self = shared<ZTRVideosViewController_iPad>();
    // The callback holds the controller strongly, so it stays alive until the manager lets the
    // callback go. The list argument is ignored because videosList() reads the list from the
    // manager.
    ZTRVideosManager_iPad::loadModel(std::nullopt,
                                     [self](const Value&, const platform::ErrorPtr& error) { self->answerLoad(error); });
}

void ZTRVideosViewController_iPad::answerLoad(const platform::ErrorPtr& error) {
    if (auto spinner = activityIndicator()) spinner->stopAnimating();
    // On failure the table is left as it was: not revealed, not reloaded and without a tracked
    // state.
    if (error) {
        ZTRListDoors::presentAlert(*this, kRequestErrorTitle, error);
        return;
    }
    // Must be set before reloadData(), because the row count comes from videosList(), which is
    // empty while loaded_ is false.
    loaded_ = true;
    if (auto table = listTableView()) {
        table->setHidden(false);
        table->reloadData();
    }
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::videosDoor,
                                                          ZTRVideosManager_iPad::sharedManager()->trackingContext());
}

// ---- Table ---------------------------------------------------------------------------------------

long ZTRVideosViewController_iPad::numberOfRowsInSection(platform::UITableView&, long) {
    return ZTRListDoors::count(videosList());
}

std::shared_ptr<platform::UITableViewCell> ZTRVideosViewController_iPad::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    // Cells are reused, so the views are filled again for this row, and text missing from the
    // entry has to overwrite what the last row left.
    Value entry = ZTRListDoors::entryAt(videosList(), indexPath.row);
    auto cell = cellFor(tableView);
    if (auto image = cell->viewWithTagAs<platform::UIImageView>(kImageTag))
        image->setImageWithURL(ZTRListDoors::text(entry, "imagePath_P"),
                               platform::UIImage::imageNamed(ZTRListDoors::kPlaceholderImage));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleTag))
        label->setAttributedText(ZTRFontUtility::ipadListingVideoHeadline(entry["titleText"], true));
    std::string slug = ZTRListDoors::text(entry, "slug");
    if (auto button = cell->viewWithTagAs<ZTRButton>(kBookmarkTag)) {
        button->setIndex(indexPath.row);
        button->setSlug(slug);
        ZTRUser::bookmarkBtn(button, slug, ZTRListDoors::kGrayFace);
    }
    if (auto button = cell->viewWithTagAs<ZTRButton>(kPlayTag)) {
        // The button carries the row's data itself, so videoPressed() needs neither the index path
        // nor the list.
        button->setVideoPID(slug);
        button->setIs360(ZTRListDoors::text(entry, "is360"));
        button->setPermalink(ZTRListDoors::text(entry, "permalink"));
        button->setItemTitle(ZTRListDoors::text(entry, "titleText"));
        button->setTopicSlug(ZTRListDoors::text(entry, "topicSlug"));
        button->setTopicPathSlug(ZTRListDoors::text(entry, "topicPathSlug"));
    }
    return cell;
}

void ZTRVideosViewController_iPad::didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) {
    Value entry = ZTRListDoors::entryAt(videosList(), indexPath.row);
    // A row whose entry isn't a dictionary opens nothing.
    if (!entry.isDictionary()) return;
    Value info = Value::dictionary();
    padVideosPut(info, "videoPID", entry["mpxPId"]);
    padVideosPut(info, "is360", entry["is360"]);
    padVideosPut(info, "permaLink", entry["permalink"]);
    padVideosPut(info, "videoTitle", entry["titleText"]);
    padVideosPut(info, "topicSlug", entry["topicSlug"]);
    padVideosPut(info, "topicPathSlug", entry["topicPathSlug"]);
    loadFullVideoWithInfo(info);
}

void ZTRVideosViewController_iPad::videoPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    Value info = Value::dictionary();
    padVideosPut(info, "videoPID", Value(sender->videoPID()));
    padVideosPut(info, "is360", padVideosText(sender->is360()));
    padVideosPut(info, "permaLink", padVideosText(sender->permalink()));
    padVideosPut(info, "videoTitle", padVideosText(sender->itemTitle()));
    padVideosPut(info, "topicSlug", padVideosText(sender->topicSlug()));
    padVideosPut(info, "topicPathSlug", padVideosText(sender->topicPathSlug()));
    loadFullVideoWithInfo(info);
}

void ZTRVideosViewController_iPad::loadFullVideoWithInfo(const Value& info) {
    // Turns the info's keys into the player's named inputs and adds the fixed content and door
    // types. The link's key is spelled permaLink here but permalink in the list entry, so the two
    // dictionaries can't be exchanged.
    ZTRListDoors::PlayerInputs inputs;
    inputs.pid = info["videoPID"];
    inputs.is360 = info["is360"];
    inputs.permalink = info["permaLink"];
    inputs.title = info["videoTitle"];
    inputs.topicSlug = info["topicSlug"];
    inputs.topicPathSlug = info["topicPathSlug"];
    inputs.contentType = Value("content_video");
    inputs.doorType = "video_door";
    ZTRListDoors::presentPlayer(*this, inputs);
}
