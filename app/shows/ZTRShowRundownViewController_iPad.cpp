/*
 * Runs a tablet line-up screen as one collection of four fixed cells, the last two of which each
 * hold a table. loadModel requests the data by slug, answerLoad splits the portrait list into two
 * arrays and reloads the collection, and building the table cells reloads the tables in turn,
 * which is how new data reaches the rows. One object serves both tables and tells them apart by
 * tag. loadView has to come before viewDidLoad, because it creates the layout and collection that
 * viewDidLoad configures.
 */
#include "shows/ZTRShowRundownViewController_iPad.h"

#include "ads/ZTRAdvertisements.h"
#include "model_managers/ZTRShowsManager_iPad.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "shows/ZTRShowRundownFormatViewController.h"

using platform::CGRectMake;
using platform::Value;

namespace {

// Tags are the sole link between these views and cellForItemAtIndexPath, which finds them by
// number, so a tag changed here must change there too. An identifier that is neither "heroCell_P"
// nor "titleCell" gets a table, and it carries the right-hand tag unless the identifier is
// "cell_Left".
std::shared_ptr<platform::UICollectionViewCell> rundownPadCell(const std::string& identifier) {
    auto cell = std::make_shared<platform::UICollectionViewCell>(CGRectMake(0, 0, 768, 222));
    auto content = cell->contentView();
    if (identifier == "heroCell_P") {
        // Later subviews draw on top, so 105, which receives the background branding, must be
        // added before 106, which receives the foreground.
        for (long tag : {105L, 106L}) {
            auto image = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 768, 118));
            image->setTag(tag);
            content->addSubview(image);
        }
    } else if (identifier == "titleCell") {
        auto label = std::make_shared<platform::UILabel>(CGRectMake(40, 30, 600, 50));
        label->setTag(107);
        content->addSubview(label);
    } else {
        // Half of the 768-point width goes to each column.
        auto table = std::make_shared<platform::UITableView>(CGRectMake(0, 0, 384, 1024));
        table->setTag(identifier == "cell_Left" ? ZTRShowRundownViewController_iPad::kLeftTableTag
                                                : ZTRShowRundownViewController_iPad::kRightTableTag);
        content->addSubview(table);
    }
    return cell;
}

}  // namespace

void ZTRShowRundownViewController_iPad::loadView() {
    layout_ = std::make_shared<ZTRShowRundownLayout>();
    // These four identifiers must match kIdentifiers in cellForItemAtIndexPath, which dequeues by
    // the same strings.
    collection_ = loadCollectionScreen(layout_, {"heroCell_P", "titleCell", "cell_Left", "cell_Right"}, rundownPadCell, kSpinnerTag);
}

void ZTRShowRundownViewController_iPad::viewDidLoad() {
    ZTRBaseShowViewController_iPad::viewDidLoad();
    auto background = ZTRShowScreens::color(showParameters_, "showBackGroundColor");
    view()->setBackgroundColor(background);
    auto self = shared<ZTRShowRundownViewController_iPad>();
    layout_->setDataSource(self);
    setAutomaticallyAdjustsScrollViewInsets(false);
    collection_->setDataSource(self);
    collection_->setDelegate(self);
    collection_->setBackgroundColor(background);
    // Only the segments inside the column tables take taps.
    collection_->setAllowsSelection(false);
    if (auto spinner = view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag)) spinner->startAnimating();
    // Both columns start as empty arrays, so the tables report zero rows until answerLoad fills
    // them.
    left_ = Value::array();
    right_ = Value::array();
    titleString_ = ZTRShowRundown::titleFor(showParameters_["showName"]);
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
}

void ZTRShowRundownViewController_iPad::loadModel() {
    // The callback holds the screen weakly: a reply that arrives after the screen is gone is
    // dropped and does not keep it alive.
    std::weak_ptr<ZTRShowRundownViewController_iPad> weak = shared<ZTRShowRundownViewController_iPad>();
    Value slug = showParameters_["showSlug"];
    // A slug that is not a string is sent as no value, and the request still goes out.
    ZTRShowsManager_iPad::loadModel(slug.isString() ? std::optional<std::string>(slug.string()) : std::nullopt,
                                    [weak](const Value& list, const platform::ErrorPtr& error) {
                                        if (auto self = weak.lock()) self->answerLoad(list, error);
                                    });
}

// Both outcomes stop the spinner. A failure returns before the lists are touched, so data from an
// earlier load stays on screen.
void ZTRShowRundownViewController_iPad::answerLoad(const Value& list, const platform::ErrorPtr& error) {
    auto spinner = view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag);
    if (error) {
        ZTRShowScreens::presentRequestError(*this, error);
        if (spinner) spinner->stopAnimating();
        return;
    }
    showsList_ = list;
    shows_P_ = list["portrait"];
    shows_L_ = list["landscape"];
    // A "portrait" entry that is not an array counts as 0 and leaves both columns empty.
    long n = ZTRShowScreens::count(shows_P_);
    // Rounding up gives the left column the extra segment: with n = 5, (5 + 1) / 2 = 3, so entries
    // 0 to 2 go left and 3 to 4 go right. With n = 1 the right column is empty.
    long leftCount = (n + 1) / 2;
    // Fresh arrays keep a second load from appending to the first one's segments.
    left_ = Value::array();
    right_ = Value::array();
    for (long i = 0; i < n; ++i) (i < leftCount ? left_ : right_).push(ZTRShowScreens::entryAt(shows_P_, i));
    collection_->setHidden(false);
    collection_->reloadData();
    if (spinner) spinner->stopAnimating();
}

// The split into columns does not depend on orientation, so the lists stay as they are and only
// the cells are asked for again.
void ZTRShowRundownViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    collection_->reloadData();
}

std::shared_ptr<platform::UICollectionViewCell> ZTRShowRundownViewController_iPad::cellForItemAtIndexPath(
    platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) {
    static constexpr const char* kIdentifiers[] = {"heroCell_P", "titleCell", "cell_Left", "cell_Right"};
    // Rows outside 0 to 3, negative ones included, become 3, which keeps the lookup inside the
    // four-entry array.
    long item = indexPath.row < 0 || indexPath.row > 3 ? 3 : indexPath.row;
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier(kIdentifiers[item], indexPath);
    auto background = ZTRShowScreens::color(showParameters_, "showBackGroundColor");
    cell->setBackgroundColor(background);
    auto self = shared<ZTRShowRundownViewController_iPad>();
    if (item == 0) {
        // A missing picture comes back as null and is still handed to the view, so the cell
        // follows the current parameters.
        if (auto image = cell->viewWithTagAs<platform::UIImageView>(106))
            image->setImage(ZTRShowScreens::image(showParameters_, "showBrandingForeground_P"));
        if (auto image = cell->viewWithTagAs<platform::UIImageView>(105))
            image->setImage(ZTRShowScreens::image(showParameters_, "showBrandingBackground_P"));
    } else if (item == 1) {
        if (auto label = cell->viewWithTagAs<platform::UILabel>(107)) {
            label->setText(titleString_);
            label->setTextColor(platform::UIColor::whiteColor());
        }
    } else {
        long tag = item == 2 ? kLeftTableTag : kRightTableTag;
        auto table = cell->viewWithTagAs<platform::UITableView>(tag);
        if (table) {
            (item == 2 ? leftTable_ : rightTable_) = table;
            table->setDataSource(self);
            table->setDelegate(self);
            table->setBackgroundColor(background);
            // A reused cell brings back a table that may have been filled from older arrays, so it
            // must read its rows again.
            table->reloadData();
        }
    }
    return cell;
}

// Tables without the left tag read the right column, so the tag has to be set before a table asks
// for rows.
const Value& ZTRShowRundownViewController_iPad::listOf(const platform::UITableView& tableView) const {
    return tableView.tag() == kLeftTableTag ? left_ : right_;
}

long ZTRShowRundownViewController_iPad::numberOfRowsInSection(platform::UITableView& tableView, long) {
    return ZTRShowScreens::count(listOf(tableView));
}

std::shared_ptr<platform::UITableViewCell> ZTRShowRundownViewController_iPad::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    const char* identifier = tableView.tag() == kLeftTableTag ? "itemCell" : "itemCellRight";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // Labels are added only when the cell is created; a reused cell already has them, and adding
    // them again would stack duplicates.
    if (!cell) {
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
        auto time = std::make_shared<platform::UILabel>(CGRectMake(20, 10, 90, 21));
        time->setTag(kTimeLabelTag);
        // With no second item the constraint fixes the width at 90 points, equal to the label's
        // frame. It sits on the label itself, and its identifier lets it be picked out among the
        // label's constraints.
        auto constraint = platform::NSLayoutConstraint::constraintWithItem(
            time, platform::NSLayoutAttribute::Width, platform::NSLayoutRelation::Equal, nullptr,
            platform::NSLayoutAttribute::NotAnAttribute, 1, 90);
        constraint->setIdentifier("timeLabelWidth");
        time->addConstraint(constraint);
        cell->contentView()->addSubview(time);
        // The title starts at 115, five points past the time label's right edge at 20 + 90 = 110.
        auto title = std::make_shared<platform::UILabel>(CGRectMake(115, 10, 250, 80));
        title->setTag(kTitleLabelTag);
        cell->contentView()->addSubview(title);
    }
    // Everything from here on is set on each call, because a reused cell still shows its previous
    // row.
    cell->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showBackGroundColor"));
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    Value record = ZTRShowScreens::entryAt(listOf(tableView), indexPath.row);
    ZTRShowRundown::applyTime(*cell, kTimeLabelTag, record, ZTRShowScreens::color(showParameters_, "showSecondaryFontColor"));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleLabelTag)) {
        // The fallback to "title" happens only when "promoTitle" is none; an empty string counts
        // as present.
        label->setAttributedText(ZTRShowScreens::attributed(record["promoTitle"].isNone() ? record["title"] : record["promoTitle"]));
        // The colour follows the text because UIKit applies a later textColor to the whole
        // attributed string.
        label->setTextColor(platform::UIColor::whiteColor());
        label->setNumberOfLines(3);
    }
    return cell;
}

// The record's "typeName" picks the destination. A type outside the three handled here, or a row
// past the end of the list, which yields an empty type, makes the tap do nothing.
void ZTRShowRundownViewController_iPad::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                                const platform::IndexPath& indexPath) {
    if (tableView.tag() != kLeftTableTag && tableView.tag() != kRightTableTag) return;
    Value record = ZTRShowScreens::entryAt(listOf(tableView), indexPath.row);
    ZTR_LOG(TRACE, "%@", record);
    std::string type = ZTRShowScreens::text(record, "typeName");
    std::string slug = ZTRShowScreens::text(record, "slug");
    if (type == "content_article") {
        ZTRShowScreens::pushStory(*this, "ZTRNews_iPad", "ArticleAsset_iPad", slug);
    } else if (type == "content_gallery") {
        ZTRShowScreens::pushGallery(*this, "ZTRPhotos", "Gallery", slug);
    } else if (type == "content_video") {
        ZTRShowScreens::PlayerInputs inputs;
        inputs.pid = record["mpxPublicId"];
        // With this flag off, presentPlayer leaves the player's own is360 setting untouched.
        inputs.setIs360 = false;
        // The player receives a mutable copy, not the entry held in the column list.
        inputs.vidSeg = record.mutableCopy();
        ZTRShowScreens::presentPlayer(*this, inputs);
    }
}
