/*
 * Shows one show's videos, articles or galleries as a table of cards with a banner ad as the last
 * row. viewDidLoad starts the load; answerLoad copies the shared manager's list into videosList_,
 * appends an empty entry for the ad and reveals the table. cellForRowAtIndexPath then copies each
 * entry's fields onto the card's buttons, because the press handlers receive only the button. The
 * show slug decides what a tap opens: a gallery, a story or the player. Scrolling is adjusted so
 * that it comes to rest at the top of a row.
 */
#include "shows/ZTRShowMainFormatViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRFontUtility.h"
#include "links/ZTRSharing.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRShowsManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"
#include "shows/ZTRShowCardCell.h"

using platform::Value;

namespace {

using ShowCardHandler = void (ZTRShowMainFormatViewController::*)(const std::shared_ptr<ZTRButton>&);

// Ties a button to a member function through a weak pointer, so a card never keeps the screen
// alive and a press after the screen is gone does nothing. The cast can yield null, which is why
// the handlers test their sender.
void showCardTarget(ZTRShowMainFormatViewController& screen, const std::shared_ptr<ZTRButton>& button,
                    ShowCardHandler handler, const char* actionName) {
    std::weak_ptr<ZTRShowMainFormatViewController> weak = screen.shared<ZTRShowMainFormatViewController>();
    button->addTarget(
        [weak, handler](platform::UIControl& sender) {
            if (auto self = weak.lock()) ((*self).*handler)(std::dynamic_pointer_cast<ZTRButton>(sender.shared_from_this()));
        },
        platform::UIControlEventTouchUpInside, actionName);
}

}  // namespace

double ZTRShowMainFormatViewController::rowHeight() {
    long width = ZTRShowScreens::screenWidth();
    // Heights are chosen by exact screen width; only the 320 width also looks at the height,
    // giving 416 at 480 and 440 otherwise. A width not listed here gets 440.
    if (width == 320) return ZTRShowScreens::screenHeight() == 480 ? 416 : 440;
    if (width == 375) return 537;
    if (width == 414) return 600;
    return 440;
}

void ZTRShowMainFormatViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table_ = std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    std::weak_ptr<ZTRShowMainFormatViewController> weak = shared<ZTRShowMainFormatViewController>();
    // The table keeps this factory and the screen keeps the table, so a strong capture would form
    // a cycle. Cards made here come already wired.
    table_->registerCellFactory(ZTRShowCardCell::kIdentifier, [weak]() -> std::shared_ptr<platform::UITableViewCell> {
        auto cell = ZTRShowCardCell::make();
        if (auto self = weak.lock()) self->wireCard(cell);
        return cell;
    });
    root->addSubview(table_);
    spinner_ = std::make_shared<platform::UIActivityIndicatorView>();
    spinner_->setTag(kSpinnerTag);
    // stopAnimating in answerLoad is then enough to take the spinner off the screen, on success
    // and on failure.
    spinner_->setHidesWhenStopped(true);
    spinner_->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner_);
    setView(root);
}

// Called when a card is created, not when it is reused. The handlers read the pressed button's
// current fields, so a reused card needs only new field values, not new targets.
void ZTRShowMainFormatViewController::wireCard(const std::shared_ptr<platform::UITableViewCell>& cell) {
    auto card = std::dynamic_pointer_cast<ZTRShowCardCell>(cell);
    if (!card) return;
    showCardTarget(*this, card->centerButton(), &ZTRShowMainFormatViewController::inVideoPressed, "inVideoPressed:");
    showCardTarget(*this, card->transcriptButton(), &ZTRShowMainFormatViewController::transcriptPressed,
                   "transcriptPressed:");
    showCardTarget(*this, card->shareButton(), &ZTRShowMainFormatViewController::sharePressed, "sharePressed:");
    showCardTarget(*this, card->bookmarkButton(), &ZTRShowMainFormatViewController::bookmarkPressed, "bookmarkPressed:");
}

void ZTRShowMainFormatViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->bringSubviewToFront(table_);
    auto self = shared<ZTRShowMainFormatViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    // Stays hidden until answerLoad has rows to show; meanwhile the spinner is visible.
    table_->setHidden(true);
    table_->setSeparatorColor(ZTRShowScreens::color(showParameters_, "showColor"));
    table_->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    table_->setDecelerationRate(0.99);
    spinner_->startAnimating();
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
    pullToRefresh();
}

void ZTRShowMainFormatViewController::loadModel() {
    std::weak_ptr<ZTRShowMainFormatViewController> weak = shared<ZTRShowMainFormatViewController>();
    // A slug that is not a string is passed on as no slug at all.
    Value slug = showParameters_["showSlug"];
    ZTRShowsManager::loadModel(slug.isString() ? std::optional<std::string>(slug.string()) : std::nullopt,
                               [weak](const Value&, const platform::ErrorPtr& error) {
                                   // The answer may arrive after the screen has been closed; the
                                   // weak pointer then drops it.
                                   if (auto self = weak.lock()) self->answerLoad(error);
                               });
}

void ZTRShowMainFormatViewController::answerLoad(const platform::ErrorPtr& error) {
    // Stopped before the error check so that a failed load does not leave it turning.
    spinner_->stopAnimating();
    if (error) {
        ZTRShowScreens::presentRequestError(*this, error);
        // After an error nothing below runs, so rows from an earlier load stay as they were.
        return;
    }
    auto manager = ZTRShowsManager::sharedManager();
    Value list = manager->videosList();
    // Works on a copy, because insertAd pushes an entry that must not end up in the manager's own
    // list. An answer that is not an array becomes an empty list.
    videosList_ = list.isArray() ? list.mutableCopy() : Value::array();
    videosListInfo_ = manager->assetListInfo();
    // Has to come before reloadData, since the row count includes the ad entry. Each load starts
    // from a fresh copy, so refreshing does not pile up ad entries.
    insertAd();
    table_->setHidden(false);
    table_->reloadData();
    ZTRShowScreens::trackShowDoor(showSlug());
}

// The empty dictionary only holds a place: the ad row is recognised by being last, not by its
// content. Ten videos give eleven rows, and an empty list gives just the ad.
void ZTRShowMainFormatViewController::insertAd() { videosList_.push(Value::dictionary()); }

void ZTRShowMainFormatViewController::pullToRefresh() {
    refreshControl_ = std::make_shared<platform::UIRefreshControl>();
    std::weak_ptr<ZTRShowMainFormatViewController> weak = shared<ZTRShowMainFormatViewController>();
    refreshControl_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->refresh();
        },
        platform::UIControlEventValueChanged, "refresh");
    table_->addSubview(refreshControl_);
}

void ZTRShowMainFormatViewController::refresh() {
    loadModel();
    refreshControl_->endRefreshing();
}

long ZTRShowMainFormatViewController::numberOfRowsInSection(platform::UITableView&, long) {
    return ZTRShowScreens::count(videosList_);
}

// Measures the title at a width of 270 and font size 27 to find how many lines the card's label
// may use. An entry that is not a dictionary is measured as an empty value.
long ZTRShowMainFormatViewController::lines(const platform::IndexPath& indexPath) const {
    Value entry = ZTRShowScreens::entryAt(videosList_, indexPath.row);
    auto title = ZTRShowScreens::attributed(entry.isDictionary() ? entry["title"] : Value());
    return static_cast<long>(ZTRFontUtility::lines(title, 270, "HelveticaNeue-Thin", 27));
}

std::shared_ptr<platform::UITableViewCell> ZTRShowMainFormatViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    // Last position means the ad; code that walks videosList_ as content has to leave that entry
    // out, as didSelectRowAtIndexPath does.
    if (row == ZTRShowScreens::count(videosList_) - 1) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kAdCell);
        if (!cell) {
            cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kAdCell);
            double width = platform::UIScreen::mainScreen()->bounds().size.width;
            // Centres a 300 by 250 box: on a 375 wide screen x is 37.5. It is made once per ad
            // cell and found again by its tag when the cell is reused.
            auto holder = std::make_shared<platform::UIView>(platform::CGRectMake((width - 300) / 2, 25, 300, 250));
            holder->setTag(kAdContainerTag);
            cell->contentView()->addSubview(holder);
        }
        auto holder = cell->viewWithTag(kAdContainerTag);
        std::string slug = ZTRShowScreens::text(videosListInfo_, "slug");
        // The banner is requested only while the holder is empty, so scrolling the row back into
        // view does not ask for another. Without a slug in the list info no request is made, since
        // the host is built from it.
        if (holder && holder->subviews().empty() && !slug.empty())
            ZTRShowScreens::requestBanner(holder, *this, ZTRShowScreens::text(showParameters_, "showAdUnitId"),
                                          ZTRSettings::shared()->hostWithSlug(slug));
        cell->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
        return cell;
    }
    Value item = ZTRShowScreens::entryAt(videosList_, row);
    auto cell = std::dynamic_pointer_cast<ZTRShowCardCell>(tableView.dequeueReusableCellWithIdentifier(ZTRShowCardCell::kIdentifier));
    // Reached when dequeuing gives no card; this one did not come from the registered factory, so
    // it must be wired here.
    if (!cell) {
        cell = ZTRShowCardCell::make();
        wireCard(cell);
    }
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    auto placeholder = platform::UIImage::imageNamed(ZTRShowScreens::kPlaceholderImage);
    // Set before loading so that a reused card does not go on showing the picture of its previous
    // row.
    cell->topImageView()->setImage(placeholder);
    ZTRShowScreens::loadImage(cell->topImageView(), ZTRShowScreens::text(item, "imagePath"));
    cell->titleDate()->setAttributedText(ZTRShowScreens::attributed(item["publishedDate"]));
    cell->titleDate()->setTextColor(ZTRShowScreens::color(showParameters_, "showFontColor"));
    long width = ZTRShowScreens::screenWidth();
    // The entry carries one title per screen width: 414 takes "title6Plus", 375 takes "title6" and
    // other widths take "title".
    cell->titleCard()->setAttributedText(
        ZTRShowScreens::attributed(item[width == 414 ? "title6Plus" : width == 375 ? "title6" : "title"]));
    cell->titleCard()->setTextColor(platform::UIColor::whiteColor());
    cell->titleCard()->setNumberOfLines(lines(indexPath));

    std::string slug = showSlug();
    std::string pathSlug = ZTRShowScreens::text(item, "topicPathSlug");
    // The text "NO" marks an entry without a topic path of its own; the show's slug stands in for
    // it. didSelectRowAtIndexPath applies the same rule.
    if (pathSlug == "NO") pathSlug = slug;
    auto center = cell->centerButton();
    // Cleared first because only two branches below set it; a reused button would otherwise keep
    // "content_article" and open a story for an entry of another type.
    center->setContentType("");
    // Read aloud (and in the terminal) for a button drawn only by its picture.
    center->setAccessibilityLabel("Play video");
    if (slug == kGalleriesSlug) {
        center->setAccessibilityLabel("View gallery");
        center->setBackgroundImage(ZTRShowScreens::image(showParameters_, "showPhoto"));
        // For galleries this field carries the gallery's slug rather than a video id, and
        // showGallery reads it back from here.
        center->setVideoPID(ZTRShowScreens::text(item, "slug"));
        center->setIndex(row);
    } else {
        std::string type = ZTRShowScreens::text(item, "typeName");
        if (slug == kOvertimeSlug) {
            if (type == "content_video") {
                center->setBackgroundImage(ZTRShowScreens::image(showParameters_, "showVideo"));
                center->setContentType(type);
            } else if (type == "content_article") {
                center->setAccessibilityLabel("Read article");
                center->setBackgroundImage(ZTRShowScreens::image(showParameters_, "showArticle"));
                center->setContentType(type);
            }
        } else {
            center->setBackgroundImage(ZTRShowScreens::image(showParameters_, "showVideo"));
        }
        // These fields are what playVideo later hands to the player, so a field the player needs
        // must be set here as well as in didSelectRowAtIndexPath.
        center->setVideoPID(ZTRShowScreens::text(item, "mpxPublicId"));
        center->setPermalink(ZTRShowScreens::text(item, "permalink"));
        center->setItemTitle(ZTRShowScreens::text(item, "titlePlain"));
        center->setTopicSlug(ZTRShowScreens::text(item, "topicSlug"));
        center->setTopicPathSlug(pathSlug);
    }
    // Set for every kind of entry; inVideoPressed opens an article by this slug.
    center->setSlug(ZTRShowScreens::text(item, "slug"));
    center->setIs360(ZTRShowScreens::text(item, "is360"));

    auto bookmark = cell->bookmarkButton();
    bookmark->setPermalink(ZTRShowScreens::text(item, "permalink"));
    bookmark->setItemTitle(ZTRShowScreens::text(item, "titlePlain"));
    bookmark->setSlug(ZTRShowScreens::text(item, "slug"));
    // bookmarkPressed uses this position to find the full entry in videosList_, so it has to be
    // refreshed whenever the card is reused.
    bookmark->setIndex(row);
    // Comes after setSlug, because the button's look is looked up by the slug it now carries.
    ZTRUser::bookmarkBtn(bookmark, bookmark->slug(), ZTRShowScreens::text(showParameters_, "showBookMark"));
    auto share = cell->shareButton();
    share->setImage(ZTRShowScreens::image(showParameters_, "showShare"));
    share->setPermalink(ZTRShowScreens::text(item, "permalink"));
    share->setItemTitle(ZTRShowScreens::text(item, "titlePlain"));
    share->setPromoImagePath(ZTRShowScreens::text(item, "imagePath"));
    cell->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    cell->setTranscriptWithHTML(item["body"], showParameters_["showSlug"], item["permalink"]);
    return cell;
}

void ZTRShowMainFormatViewController::didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) {
    long row = indexPath.row;
    // The ad row does not react to selection.
    if (row >= ZTRShowScreens::count(videosList_) - 1) return;
    Value item = ZTRShowScreens::entryAt(videosList_, row);
    std::string slug = showSlug();
    if (slug == kGalleriesSlug) {
        // A tap on the row passes the whole list and the position along; a press on the card's
        // button goes through showGallery, which passes the slug alone.
        ZTRShowScreens::pushGallery(*this, "ZTRPhotos", "Gallery", ZTRShowScreens::text(item, "slug"), videosList_, row);
        return;
    }
    if (slug == kOvertimeSlug && ZTRShowScreens::text(item, "typeName") == "content_article") {
        ZTRShowScreens::pushStory(*this, "ZTRNews", "ArticleAsset", ZTRShowScreens::text(item, "slug"));
        return;
    }
    ZTRShowScreens::PlayerInputs inputs;
    inputs.pid = item["mpxPublicId"];
    inputs.is360 = item["is360"];
    inputs.permalink = item["permalink"];
    inputs.title = item["titlePlain"];
    // Overtime videos carry only a topic slug. Other shows also pass the asset details and the
    // show parameters, and here the topic slug comes from the entry's "topic" field.
    if (slug == kOvertimeSlug) {
        inputs.topicSlug = item["topicSlug"];
    } else {
        std::string pathSlug = ZTRShowScreens::text(item, "topicPathSlug");
        inputs.slug = item["slug"];
        inputs.showAsset = true;
        inputs.topicSlug = item["topic"];
        // With a show slug of "abc", a stored "NO" becomes "abc", while "xyz" is passed on
        // unchanged.
        inputs.topicPathSlug = Value(pathSlug == "NO" ? slug : pathSlug);
        inputs.showParameters = showParameters_;
    }
    ZTRShowScreens::presentPlayer(*this, inputs);
}

// Handles the card's centre button with the same three-way choice as a row tap, but from the
// fields stored on the button instead of the list entry.
void ZTRShowMainFormatViewController::inVideoPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    std::string slug = showSlug();
    if (slug == kGalleriesSlug) {
        sender->setImage(ZTRShowScreens::image(showParameters_, "showPhoto"));
        showGallery(sender);
    } else if (slug == kOvertimeSlug) {
        // Relies on cellForRowAtIndexPath having stored the type; a type it does not know is left
        // empty there and goes to the player.
        if (sender->contentType() == "content_article") {
            ZTRShowScreens::pushStory(*this, "ZTRNews", "ArticleAsset", sender->slug());
            return;
        }
        ZTRShowScreens::PlayerInputs inputs;
        inputs.pid = Value(sender->videoPID());
        inputs.is360 = Value(sender->is360());
        inputs.permalink = Value(sender->permalink());
        inputs.title = Value(sender->itemTitle());
        ZTRShowScreens::presentPlayer(*this, inputs);
    } else {
        sender->setImage(ZTRShowScreens::image(showParameters_, "showVideo"));
        playVideo(sender);
    }
}

void ZTRShowMainFormatViewController::playVideo(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTR_LOG(TRACE, "Video: %@ with PID: %@", sender->placeholder(), sender->videoPID());
    // Without a video id there is nothing to play, so the press ends here.
    if (sender->videoPID().empty()) return;
    ZTRShowScreens::PlayerInputs inputs;
    inputs.pid = Value(sender->videoPID());
    inputs.is360 = Value(sender->is360());
    inputs.permalink = Value(sender->permalink());
    inputs.title = Value(sender->itemTitle());
    inputs.slug = Value(sender->slug());
    inputs.showAsset = true;
    inputs.topicSlug = Value(sender->topicSlug());
    inputs.topicPathSlug = Value(sender->topicPathSlug());
    inputs.showParameters = showParameters_;
    ZTRShowScreens::presentPlayer(*this, inputs);
}

void ZTRShowMainFormatViewController::showGallery(const std::shared_ptr<ZTRButton>& sender) {
    // The id field holds the gallery slug for these cards, so an empty one means there is no
    // gallery to open.
    if (!sender || sender->videoPID().empty()) return;
    ZTRShowScreens::pushGallery(*this, "ZTRPhotos", "Gallery", sender->videoPID());
}

void ZTRShowMainFormatViewController::transcriptPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTRShowScreens::pushStory(*this, "ZTRNews", "ArticleAsset", sender->slug(), true);
}

void ZTRShowMainFormatViewController::sharePressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    std::optional<platform::URL> url;
    // An empty permalink leaves the URL unset; sharing is still presented, with the title if there
    // is one.
    if (!sender->permalink().empty()) url = platform::URL::parse(sender->permalink());
    Value options = Value::dictionary();
    if (!sender->itemTitle().empty()) options.set(ZTRSharing::kShareTitle, sender->itemTitle());
    ZTRSharing::sharedController()->presentWithURL(*this, sender, url, options);
}

void ZTRShowMainFormatViewController::bookmarkPressed(const std::shared_ptr<ZTRButton>& sender) {
    // A slug that is already bookmarked is left alone, so a second press neither saves again nor
    // removes it.
    if (!sender || ZTRUser::checkBookmark(sender->slug())) return;
    // The button holds only some of the fields; the rest of the bookmark comes from the list entry
    // at the stored index.
    Value item = ZTRShowScreens::entryAt(videosList_, sender->index());
    if (!item.isDictionary()) return;
    Value content = Value::dictionary();
    // Each pair is the key in the bookmark and the key in the entry; only the image is renamed,
    // from "imagePath" to "image". Fields the entry lacks are left out instead of being stored
    // empty.
    for (const auto& [to, from] : {std::pair{"title", "title"}, {"subTitle", "subTitle"}, {"typeName", "typeName"},
                                   {"image", "imagePath"}})
        if (!item[from].isNone()) content.set(to, item[from]);
    content.set("slug", sender->slug());
    // Gallery bookmarks carry no permalink or video id.
    if (showSlug() != kGalleriesSlug) {
        if (!item["permalink"].isNone()) content.set("permalink", item["permalink"]);
        if (!item["mpxPublicId"].isNone()) content.set("mpxPublicId", item["mpxPublicId"]);
    }
    // The button is redrawn only once the save has succeeded, so it does not show a bookmark that
    // was not stored.
    if (ZTRUser::saveBookmarkFile(sender->slug(), content, ZTRShowsManager::sharedManager()->trackingContext()))
        ZTRUser::bookmarkBtn(sender, sender->slug(), ZTRShowScreens::text(showParameters_, "showBookMark"));
}

// Adds up the heights of the rows above, so row 0 gives 0, and with rows of 537 row 2 gives 1074.
// A row without a height counts as 0.
platform::CGPoint ZTRShowMainFormatViewController::offsetForTopOfRow(long row) {
    double y = 0;
    for (long i = 0; i < row; ++i) y += heightForRowAtIndexPath(*table_, platform::IndexPath::indexPathForRow(i, 0)).value_or(0);
    return {0, y};
}

// Replaces the point where the scroll would stop with the top of a row. With rows of 440 and a
// target of 500, row 1 is found: coming from offset 300 the list is moving on, so row 2 at 880 is
// chosen; coming back from 700 it stays at row 1, at 440.
void ZTRShowMainFormatViewController::scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint,
                                                                platform::CGPoint& targetContentOffset) {
    if (&scrollView != table_.get()) return;
    auto indexPath = table_->indexPathForRowAtPoint(targetContentOffset);
    long row = indexPath ? indexPath->row : 0;
    // Compares the target with the current offset to tell the direction; without this step a
    // forward flick would settle back at the top of the row it ends in.
    if (targetContentOffset.y > 0 && targetContentOffset.y > table_->contentOffset().y) ++row;
    targetContentOffset = offsetForTopOfRow(row);
}
