/*
 * Shows a show's line-up as a table: a title row, one row for each item and an ad row at the end.
 * viewDidLoad starts the load and keeps the table hidden; answerLoad takes the result from the
 * shared shows manager, reloads the table and reveals it. The row callbacks all use the same
 * layout, so item n of the list sits at row n + 1. The two ZTRShowRundown helpers, for the title
 * and the time label, keep no state of their own.
 */
#include "shows/ZTRShowRundownFormatViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRShowsManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"

using platform::CGRectMake;
using platform::Value;

// An unknown or absent name is logged and gives an empty title, so the title row is still there
// but blank.
std::string ZTRShowRundown::titleFor(const Value& showName) {
    if (showName == Value("capitol-table")) return "Sunday Line-up";
    if (showName == Value("ztr-sun-row")) return "The Rundown";
    ZTR_LOG(TRACE, "No such show type - %@", showName);
    return {};
}

void ZTRShowRundown::applyTime(platform::UITableViewCell& cell, long labelTag, const Value& record,
                               const std::shared_ptr<platform::UIColor>& color) {
    auto label = cell.viewWithTagAs<platform::UILabel>(labelTag);
    // A cell without the tagged label is left as it is.
    if (!label) return;
    label->setTextColor(color);
    Value time = record["showTime"];
    if (!time.isNone()) {
        label->setHidden(false);
        label->setAttributedText(ZTRShowScreens::attributed(time));
        return;
    }
    label->setHidden(true);
    // The constraint is found by the identifier that rundownPhoneCell gives it, so the two
    // spellings have to stay the same.
    for (const auto& constraint : label->constraints())
        if (constraint->identifier() == "timeLabelWidth") constraint->setConstant(0);
    cell.setNeedsLayout();
}

namespace {

// Builds a new cell when the table has none to reuse. An identifier that is neither titleCell nor
// itemCell gets the ad layout. Views are tagged because the callbacks find them again by tag, also
// in a reused cell.
std::shared_ptr<platform::UITableViewCell> rundownPhoneCell(const char* identifier, double width) {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();
    // Copied into a string so that == compares the text and not the pointers.
    std::string kind = identifier;
    if (kind == "titleCell") {
        auto label = std::make_shared<platform::UILabel>(CGRectMake(20, 15, width - 40, 30));
        label->setTag(ZTRShowRundownFormatViewController::kTitleLabelTag);
        content->addSubview(label);
    } else if (kind == "itemCell") {
        auto time = std::make_shared<platform::UILabel>(CGRectMake(20, 10, 75, 21));
        time->setTag(ZTRShowRundown::kTimeLabelTag);
        auto constraint = platform::NSLayoutConstraint::constraintWithItem(
            time, platform::NSLayoutAttribute::Width, platform::NSLayoutRelation::Equal, nullptr,
            platform::NSLayoutAttribute::NotAnAttribute, 1, 75);
        constraint->setIdentifier("timeLabelWidth");
        time->addConstraint(constraint);
        content->addSubview(time);
        // Starts where the time label ends, at 20 + 75 = 95, and leaves 20 points on the right: on
        // a 375-point screen it is 260 wide and ends at 355.
        auto promo = std::make_shared<platform::UILabel>(CGRectMake(95, 10, width - 115, 63));
        promo->setTag(ZTRShowRundownFormatViewController::kPromoLabelTag);
        // Zero removes the line limit, so long titles wrap.
        promo->setNumberOfLines(0);
        content->addSubview(promo);
    } else {
        // Centres a box 300 points wide: at width 375 it starts at x = 37.5.
        auto holder = std::make_shared<platform::UIView>(CGRectMake((width - 300) / 2, 20, 300, 250));
        holder->setTag(ZTRShowRundownFormatViewController::kAdHolderTag);
        content->addSubview(holder);
    }
    return cell;
}

}  // namespace

void ZTRShowRundownFormatViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table_ = std::make_shared<platform::UITableView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    root->addSubview(table_);
    throbberView_ = std::make_shared<platform::UIActivityIndicatorView>();
    throbberView_->setTag(kSpinnerTag);
    throbberView_->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    // The spinner is a sibling of the table and is added after it, so it lies on top and stays
    // visible while the table is hidden.
    root->addSubview(throbberView_);
    setView(root);
}

void ZTRShowRundownFormatViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // With this set, stopAnimating in answerLoad is enough to remove the spinner from view.
    throbberView_->setHidesWhenStopped(true);
    throbberView_->startAnimating();
    view()->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    table_->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    titleString_ = ZTRShowRundown::titleFor(showParameters_["showName"]);
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
    loadModel();
    auto self = shared<ZTRShowRundownFormatViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    // Kept hidden until a load succeeds. The row count is at least two even with no items, so a
    // visible table would show a title and an ad row too early.
    table_->setHidden(true);
    table_->setSeparatorColor(ZTRShowScreens::color(showParameters_, "showSubMenuSeparator"));
    // An empty footer stops the table from drawing separators for unused rows below the last one.
    table_->setTableFooterView(std::make_shared<platform::UIView>(platform::CGRectZero));
}

void ZTRShowRundownFormatViewController::loadModel() {
    std::weak_ptr<ZTRShowRundownFormatViewController> weak = shared<ZTRShowRundownFormatViewController>();
    Value slug = showParameters_["showSlug"];
    // A slug that is missing or not a string is passed on as nullopt, not as an empty string.
    ZTRShowsManager::loadModel(slug.isString() ? std::optional<std::string>(slug.string()) : std::nullopt,
                               [weak](const Value&, const platform::ErrorPtr& error) {
                                   if (auto self = weak.lock()) self->answerLoad(error);
                               });
}

void ZTRShowRundownFormatViewController::answerLoad(const platform::ErrorPtr& error) {
    throbberView_->stopAnimating();
    // After an error the stored list is unchanged and the table stays as it was, which on the
    // first load means hidden.
    if (error) {
        ZTRShowScreens::presentRequestError(*this, error);
        return;
    }
    auto manager = ZTRShowsManager::sharedManager();
    Value list = manager->videosList();
    // Anything other than an array becomes an empty list, which leaves just the title and ad rows.
    // The list and its info are both set before reloadData, because the reload makes the table ask
    // for rows built from them.
    rundownList_ = list.isArray() ? list.mutableCopy() : Value::array();
    rundownListInfo_ = manager->assetListInfo();
    table_->reloadData();
    table_->setHidden(false);
}

long ZTRShowRundownFormatViewController::numberOfRowsInSection(platform::UITableView&, long) {
    // Two more than the items, for the title and the ad. Five items give seven rows: 0 is the
    // title, 1 to 5 are the items and 6 is the ad.
    return ZTRShowScreens::count(rundownList_) + 2;
}

std::optional<double> ZTRShowRundownFormatViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                                  const platform::IndexPath& indexPath) {
    long count = ZTRShowScreens::count(rundownList_);
    if (indexPath.row == 0) return 57;
    // Matches the ad holder in rundownPhoneCell: 250 points high with 20 above and 20 below.
    if (indexPath.row > count) return 290;
    Value record = ZTRShowScreens::entryAt(rundownList_, indexPath.row - 1);
    // cellForRowAtIndexPath makes the same choice between promoTitle and title. The two must
    // agree, or the height is measured for a text that is not the one shown.
    Value text = record["promoTitle"].isNone() ? record["title"] : record["promoTitle"];
    auto lines = ZTRFontUtility::rundownLines(ZTRShowScreens::attributed(text), !record["showTime"].isNone());
    // Each line takes 21 points, plus 21 for the space around the text: one line gives 42 and
    // three lines give 84.
    return 21.0 * static_cast<double>(lines) + 21;
}

std::shared_ptr<platform::UITableViewCell> ZTRShowRundownFormatViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    long count = ZTRShowScreens::count(rundownList_);
    // The title test comes first, so with an empty list row 0 is still the title and row 1 is the
    // ad.
    const char* identifier = indexPath.row == 0 ? "titleCell" : indexPath.row > count ? "adCell" : "itemCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = rundownPhoneCell(identifier, platform::UIScreen::mainScreen()->bounds().size.width);
    auto background = ZTRShowScreens::color(showParameters_, "showColor");
    cell->setBackgroundColor(background);
    if (indexPath.row == 0) {
        if (auto label = cell->viewWithTagAs<platform::UILabel>(kTitleLabelTag)) {
            label->setAttributedText(ZTRFontUtility::textFont("HelveticaNeue-Light", 24, Value(titleString_)));
            label->setTextColor(ZTRShowScreens::color(showParameters_, "showFontColor"));
        }
        return cell;
    }
    if (indexPath.row > count) {
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
        auto holder = cell->viewWithTag(kAdHolderTag);
        std::string slug = ZTRShowScreens::text(rundownListInfo_, "slug");
        // A reused cell whose holder already has a view in it does not request another banner. The
        // slug comes from the list info and not from the show's parameters, and with no slug no
        // request is made.
        if (holder && holder->subviews().empty() && !slug.empty())
            ZTRShowScreens::requestBanner(holder, *this, ZTRShowScreens::text(showParameters_, "showAdUnitId"),
                                          ZTRSettings::shared()->hostWithSlug(slug));
        return cell;
    }
    // Row 0 is the title, so the item index is one less than the row.
    Value record = ZTRShowScreens::entryAt(rundownList_, indexPath.row - 1);
    ZTRShowRundown::applyTime(*cell, ZTRShowRundown::kTimeLabelTag, record,
                              ZTRShowScreens::color(showParameters_, "showFontColor"));
    if (auto label = cell->viewWithTagAs<platform::UILabel>(kPromoLabelTag)) {
        Value text = record["promoTitle"].isNone() ? record["title"] : record["promoTitle"];
        label->setAttributedText(ZTRShowScreens::attributed(text));
        label->setTextColor(platform::UIColor::whiteColor());
    }
    return cell;
}

void ZTRShowRundownFormatViewController::didSelectRowAtIndexPath(platform::UITableView&,
                                                                 const platform::IndexPath& indexPath) {
    long count = ZTRShowScreens::count(rundownList_);
    // The title and ad rows have no record behind them. Without this check row 0 would ask for
    // entry -1.
    if (indexPath.row == 0 || indexPath.row > count) return;
    Value name = showParameters_["showName"];
    // Taps work for the same two shows that titleFor knows; a third rundown show would have to be
    // added in both places.
    if (name != Value("ztr-sun-row") && name != Value("capitol-table")) {
        ZTR_LOG(TRACE, "No such show type - %@", name);
        return;
    }
    Value record = ZTRShowScreens::entryAt(rundownList_, indexPath.row - 1);
    // Articles are pushed by their slug and videos open the player; a record of any other type
    // ignores the tap.
    std::string type = ZTRShowScreens::text(record, "typeName");
    if (type == "content_article") {
        ZTRShowScreens::pushStory(*this, "ZTRNews", "ArticleAsset", ZTRShowScreens::text(record, "slug"));
    } else if (type == "content_video") {
        ZTRShowScreens::PlayerInputs inputs;
        inputs.pid = record["mpxPublicId"];
        inputs.is360 = record["is360"];
        // The player gets its own copy of the record, apart from the one in rundownList_.
        inputs.vidSeg = record.mutableCopy();
        ZTRShowScreens::presentPlayer(*this, inputs);
    }
}
