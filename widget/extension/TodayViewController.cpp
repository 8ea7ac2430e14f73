/*
 * Runs the widget's screen: builds its views in code, fills the table from the cache and then from
 * the rundown, and fits the layout to the size the system gives. An update fetches and parses off
 * the main thread, then moves to it to replace the item list, reload the table, report the result
 * and write the cache. Display mode decides how many sections and rows there are, while the height
 * decides whether the more-stories button shows. Both act through shared state: the compact flag,
 * and the constraint sets that the layout pass reads to compute frames.
 */
#include "TodayViewController.h"

#include "TodayServerManager.h"
#include "TodayWidgetSettings.h"
#include "UIImageView_ZTRToday.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"

using platform::CGRectMake;
using platform::Value;

// MARK: - Cells

std::shared_ptr<ItemCell> ItemCell::make() {
    auto cell = std::make_shared<ItemCell>();
    auto content = cell->contentView();
    auto thumb = std::make_shared<platform::UIImageView>(CGRectMake(16, 8, 62, 62));
    auto headline = std::make_shared<platform::UILabel>(CGRectMake(88, 8, 216, 40));
    headline->setFont(platform::Font::boldSystemFontOfSize(15));
    headline->setNumberOfLines(2);
    auto meta = std::make_shared<platform::UILabel>(CGRectMake(88, 52, 216, 18));
    meta->setFont(platform::Font::systemFontOfSize(12));
    meta->setTextColor(platform::UIColor::darkGrayColor());
    // The content view becomes the owner of the three subviews. The cell keeps weak pointers only,
    // so a view not added here would be gone when this function returns.
    content->addSubview(thumb);
    content->addSubview(headline);
    content->addSubview(meta);
    cell->thumbImage_ = thumb;
    cell->headlineLabel_ = headline;
    cell->metaLabel_ = meta;
    // No nib is loaded, so the hook is called by hand. It has to follow the assignments above:
    // with thumbImage_ still unset it would skip the rounded corners.
    cell->awakeFromNib();
    return cell;
}

ItemCell::ItemCell() : platform::UITableViewCell(platform::UITableViewCellStyle::Default, indentifier()) {}

void ItemCell::awakeFromNib() {
    platform::UITableViewCell::awakeFromNib();
    if (auto thumb = thumbImage()) {
        thumb->layer()->masksToBounds = true;
        thumb->layer()->cornerRadius = 6;
        thumb->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    }
}

void ItemCell::layoutSubviews() {
    platform::UITableViewCell::layoutSubviews();
    double width = contentView()->bounds().size.width;
    // 104 is the text's left edge at 88 plus a right margin of 16. A content width of 320 gives
    // 216, the width make() starts with; anything narrower than 104 gives 0 instead of a negative
    // width.
    double textWidth = width > 104 ? width - 104 : 0;
    if (auto headline = headlineLabel()) headline->setFrame(CGRectMake(88, 8, textWidth, 40));
    if (auto meta = metaLabel()) meta->setFrame(CGRectMake(88, 52, textWidth, 18));
}

std::shared_ptr<MoreCell> MoreCell::make() {
    auto cell = std::make_shared<MoreCell>();
    auto button = std::make_shared<platform::UIButton>(CGRectMake(16, 8, 288, 30));
    button->setTitle("More stories");
    cell->contentView()->addSubview(button);
    cell->moreButton_ = button;
    // As with ItemCell, the weak field must be set before this call, or the button is not found
    // and its corners stay square.
    cell->awakeFromNib();
    return cell;
}

MoreCell::MoreCell() : platform::UITableViewCell(platform::UITableViewCellStyle::Default, indentifier()) {}

void MoreCell::awakeFromNib() {
    platform::UITableViewCell::awakeFromNib();
    if (auto button = moreButton()) {
        button->layer()->masksToBounds = true;
        button->layer()->cornerRadius = 4;
    }
}

// MARK: - Controller

namespace {

// A set is switched as a whole, so its first constraint speaks for it. An empty set, as before
// loadView has run, counts as inactive.
bool todayConstraintSetActive(const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& set) {
    return !set.empty() && set.front()->isActive();
}

void todayActivate(const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& set, bool active) {
    for (const auto& constraint : set) constraint->setActive(active);
}

}  // namespace

TodayViewController::TodayViewController() : livesImagePath_(TodayWidgetSettings::livesImagePath()) {}

// The layout: the table over the widget, the more-stories button below it,
// and the four constraint sets that place them.
void TodayViewController::loadView() {
    auto root = std::make_shared<platform::UIView>(CGRectMake(0, 0, 320, expandedHeight_));
    // With the height of 480 the table takes 436 points and the button starts at 440, which leaves
    // the gap of 4 that the expanded constraint and viewDidLayoutSubviews also use.
    auto table = std::make_shared<platform::UITableView>(CGRectMake(0, 0, 320, expandedHeight_ - 44));
    auto button = std::make_shared<platform::UIButton>(CGRectMake(16, expandedHeight_ - 40, 288, 32));
    button->setTitle("More stories");
    root->addSubview(table);
    root->addSubview(button);
    using platform::NSLayoutAttribute;
    using platform::NSLayoutRelation;
    auto constraint = [](const std::shared_ptr<platform::UIView>& item, NSLayoutAttribute attribute,
                         const std::shared_ptr<platform::UIView>& to, NSLayoutAttribute toAttribute, double constant,
                         bool active) {
        auto made = platform::NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, to,
                                                                     toAttribute, 1, constant);
        made->setActive(active);
        return made;
    };
    // The sets come in pairs that exclude each other: two for the table's top, at 0 or 12, and two
    // for its bottom, on the button or on the root. One of each pair starts active, which matches
    // a visible button and no padding.
    tableTopDefaultConstraints_ = {constraint(table, NSLayoutAttribute::Top, root, NSLayoutAttribute::Top, 0, true)};
    tableTopConstraints_ = {constraint(table, NSLayoutAttribute::Top, root, NSLayoutAttribute::Top, 12, false)};
    expandedConstraints_ = {constraint(table, NSLayoutAttribute::Bottom, button, NSLayoutAttribute::Top, -4, true)};
    compactConstraints_ = {constraint(table, NSLayoutAttribute::Bottom, root, NSLayoutAttribute::Bottom, 0, false)};
    // These fields are weak; the root view, handed over by setView, keeps the table and the button
    // alive.
    itemTableView_ = table;
    moreStoriesButton_ = button;
    setView(root);
}

void TodayViewController::viewDidLoad() {
    platform::UIViewController::viewDidLoad();
    auto self = shared<TodayViewController>();
    auto table = itemTableView();
    table->registerCellFactory(ItemCell::indentifier(), [] { return ItemCell::make(); });
    table->setDataSource(self);
    table->setDelegate(self);
    // The button's action must not own the controller: the controller owns its view, the view owns
    // the button, and a strong capture would close the circle so that none is ever freed.
    std::weak_ptr<TodayViewController> weak = self;
    if (auto button = moreStoriesButton()) {
        button->addTarget(
            [weak](platform::UIControl&) {
                if (auto controller = weak.lock()) controller->didClickMoreButton();
            },
            platform::UIControlEventTouchUpInside, "didClickMoreButton");
    }
    // Hidden until there is a list to show, either from the cache just below or from the first
    // successful fetch in applyFetchedItems.
    table->setHidden(true);
    table->setRowHeight(platform::UITableViewAutomaticDimension);
    table->setEstimatedRowHeight(78);
    table->setSeparatorInset({0, 16, 0, 0});
    if (auto context = extensionContext()) context->setWidgetLargestAvailableDisplayMode(platform::NCWidgetDisplayMode::Expanded);
    // Shows the last saved rundown at once, without waiting for the network. The ages are counted
    // from now, since building the items works them out again.
    if (auto cached = loadCachedItems()) {
        itemList_ = *cached;
        table->reloadData();
        table->setHidden(false);
    }
}

void TodayViewController::viewDidLayoutSubviews() {
    auto root = view();
    auto table = itemTableView();
    auto button = moreStoriesButton();
    if (!root || !table) return;
    double width = root->bounds().size.width;
    double height = root->bounds().size.height;
    // Frames are computed by hand, with the constraint sets serving as switches. The top is the
    // padding set's constant of 12 while that set is active, and 0 otherwise.
    double top = todayConstraintSetActive(tableTopConstraints_) ? tableTopConstraints_.front()->constant() : 0;
    double bottom = height;
    // At a height of 480 the button goes to y 440 and the table ends at 436. With the set inactive
    // the table runs to the bottom edge: a height of 200 with top padding gives a table from 12 to
    // 200, so 188 high.
    if (todayConstraintSetActive(expandedConstraints_) && button) {
        button->setFrame(CGRectMake(16, height - 40, width - 32, 32));
        bottom = height - 44;
    }
    table->setFrame(CGRectMake(0, top, width, bottom > top ? bottom - top : 0));
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(UpdateHandler completionHandler) {
    // The system's protocol has no place for a reason, so it is dropped here and only the result
    // is passed on.
    performUpdateWithReport([completionHandler](platform::NCUpdateResult result, const platform::ErrorPtr&) {
        if (completionHandler) completionHandler(result);
    });
}

void TodayViewController::performUpdateWithReport(TodayUpdateReporting::Handler handler) {
    // Weak, so that a slow request does not keep a dismissed controller alive. The handler is
    // still called when the controller is gone.
    std::weak_ptr<TodayViewController> weak = shared<TodayViewController>();
    TodayServerManager::fetchRundown([weak, handler](const Value& json, const platform::ErrorPtr& error) {
        // parseItems calls back before it returns, so this runs on the fetch's queue. The fetch
        // error is captured because a failed request arrives here only as a missing list.
        TodayServerManager::parseItems(json, [weak, handler, error](std::optional<std::vector<Item>> list) {
            // An empty list is not this case. It goes on as new data and leaves the table without
            // rows.
            if (!list) {
                // The rows on screen stay as they were.
                if (handler)
                    handler(platform::NCUpdateResult::NoData,
                            error ? error
                                  : platform::makeError(TodayServerManager::kErrorDomain, 3,
                                                        "The rundown holds no list of items."));
                return;
            }
            // The rows are replaced first, so the host hears of new data when the table already
            // holds it, and the cache is written last. The items are copied into the closure, and
            // the controller is locked once so that it lives through all three steps.
            auto apply = [weak, handler, items = *list] {
                auto controller = weak.lock();
                if (controller) controller->applyFetchedItems(items);
                if (handler) handler(platform::NCUpdateResult::NewData, nullptr);
                if (controller) controller->saveItemsToCache(items);
            };
            // The fetch answers on a background queue; the hop waits for the
            // main thread, and never runs there itself (it would wait on itself).
            if (platform::DispatchQueue::current() == platform::DispatchQueue::main()) apply();
            else platform::DispatchQueue::main()->sync(apply);
        });
    });
}

void TodayViewController::applyFetchedItems(const std::vector<Item>& items) {
    // Runs on the main thread, as the caller arranges. The list has to be replaced before the
    // reload, because the table's row counts and cells are read from it.
    itemList_ = items;
    if (auto table = itemTableView()) {
        table->reloadData();
        table->setHidden(false);
    }
}

void TodayViewController::widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode mode,
                                                           platform::CGSize maximumSize) {
    auto table = itemTableView();
    if (mode == platform::NCWidgetDisplayMode::Expanded) {
        // Expanded mode restores both sections and asks for the full height. It does not show the
        // button itself; viewWillTransitionToSize does that once the new height is known.
        showOnlyFirstCell_ = false;
        setPreferredContentSize({0, expandedHeight_});
        if (table) {
            table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::SingleLine);
            table->setContentInset({5, 0, 0, 0});
        }
    } else {
        // Compact mode leaves one section with one row, takes the size the system allows, and
        // pushes the row down by a larger top inset, as no header is shown above it.
        showOnlyFirstCell_ = true;
        setPreferredContentSize(maximumSize);
        if (table) {
            table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
            table->setContentInset({18, 0, 0, 0});
        }
        hideShowMoreButton();
    }
    // The section count, row counts and header heights all depend on the flag set above, so the
    // table has to ask for them again.
    if (table) table->reloadData();
}

platform::UIEdgeInsets TodayViewController::widgetMarginInsetsForProposedMarginInsets(platform::UIEdgeInsets) {
    return {0, 0, 0, 0};
}

void TodayViewController::viewWillTransitionToSize(platform::CGSize size) {
    // Lines for whoever follows the widget's layout: debug, shown with --verbose.
    ZTR_LOG(DEBUG, "Size is {%g, %g}", size.width, size.height);
    ZTR_LOG(DEBUG, "Coordinator is <UIViewControllerTransitionCoordinator>");
    // The height picks one of three layouts: 480 shows the button, 200 hides it and pads the top,
    // and 110 hides it without padding, since both limits are exclusive.
    if (size.height > 352) displayShowMorebutton();
    else if (size.height > 110) hideShowMoreButtonWithPadding();
    else hideShowMoreButton();
}

void TodayViewController::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double) {
    // A line for whoever follows the widget's layout, as the size lines are.
    ZTR_LOG(DEBUG, "Orientation %@", platform::Value(static_cast<long long>(orientation)));
}

// Layout without button or padding. The sets that conflict are switched off before their
// counterparts go on, so the table never has two active tops or two active bottoms. Leaving the
// expanded set on would also make viewDidLayoutSubviews keep 44 points free for a hidden button.
void TodayViewController::hideShowMoreButton() {
    if (auto button = moreStoriesButton()) button->setHidden(true);
    if (todayConstraintSetActive(expandedConstraints_)) todayActivate(expandedConstraints_, false);
    if (todayConstraintSetActive(tableTopConstraints_)) todayActivate(tableTopConstraints_, false);
    todayActivate(compactConstraints_, true);
    todayActivate(tableTopDefaultConstraints_, true);
    if (isViewLoaded()) view()->setNeedsLayout();
}

// The same as hideShowMoreButton but for the table's top: here the set with the constant 12 wins
// over the one with 0. Used for heights above 110 and up to 352.
void TodayViewController::hideShowMoreButtonWithPadding() {
    if (auto button = moreStoriesButton()) button->setHidden(true);
    if (todayConstraintSetActive(expandedConstraints_)) todayActivate(expandedConstraints_, false);
    if (todayConstraintSetActive(tableTopDefaultConstraints_)) todayActivate(tableTopDefaultConstraints_, false);
    todayActivate(compactConstraints_, true);
    todayActivate(tableTopConstraints_, true);
    if (isViewLoaded()) view()->setNeedsLayout();
}

// The way back from both hiding methods: the compact bottom and the padded top go off first, then
// the table is tied to the button again and the button is shown.
void TodayViewController::displayShowMorebutton() {
    if (todayConstraintSetActive(compactConstraints_)) todayActivate(compactConstraints_, false);
    if (todayConstraintSetActive(tableTopConstraints_)) todayActivate(tableTopConstraints_, false);
    todayActivate(tableTopDefaultConstraints_, true);
    todayActivate(expandedConstraints_, true);
    if (auto button = moreStoriesButton()) button->setHidden(false);
    // The frames come from viewDidLayoutSubviews, so a new layout pass is requested for the
    // switched sets to take effect. The view is touched only once loaded.
    if (isViewLoaded()) view()->setNeedsLayout();
}

// MARK: - Table

long TodayViewController::latestNewsRowCount() const {
    // The first item belongs to the LIVE section and is not counted. An empty list gives -1 and is
    // raised to 0, three items give 2, and ten give 9, cut to 3. The count is signed for the empty
    // case.
    long count = static_cast<long>(itemList_.size()) - 1;
    return count < 0 ? 0 : (count > 3 ? 3 : count);
}

std::optional<long> TodayViewController::numberOfSectionsInTableView(platform::UITableView&) {
    return showOnlyFirstCell_ ? 1 : 2;
}

long TodayViewController::numberOfRowsInSection(platform::UITableView&, long section) {
    // Fewer than three items show no rows in either section. It is the same threshold below which
    // saveItemsToCache declines to write.
    if (itemList_.size() < 3) return 0;
    if (section == 0 || showOnlyFirstCell_) return 1;
    return latestNewsRowCount();
}

std::shared_ptr<platform::UITableViewCell> TodayViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ItemCell>(
        tableView.dequeueReusableCellWithIdentifier(ItemCell::indentifier(), indexPath));
    if (!cell) return std::make_shared<platform::UITableViewCell>();
    // Section 0 shows item 0 and section 1 starts at item 1, so row 2 of the second section is
    // item 3. didSelectRowAtIndexPath uses the same mapping, and the two must change together or a
    // tap opens another item than the one shown.
    std::size_t index = static_cast<std::size_t>(indexPath.row) + (indexPath.section == 0 ? 0 : 1);
    // A row past the list gets its cell back without new text or image instead of reading out of
    // bounds.
    if (index >= itemList_.size()) return cell;
    const Item& item = itemList_[index];
    if (auto headline = cell->headlineLabel()) headline->setText(item.headline);
    if (indexPath.section == 0) {
        // The live row uses the fixed picture from the settings and a fixed line of text, not the
        // item's own thumbnail and age.
        UIImageView_ZTRToday::imageFromServerURL(cell->thumbImage(), livesImagePath_);
        if (auto meta = cell->metaLabel()) meta->setText("Watch now");
    } else {
        UIImageView_ZTRToday::imageFromServerURL(cell->thumbImage(), item.thumbnail_url_hd);
        if (auto meta = cell->metaLabel()) meta->setText(item.timeAgo);
    }
    return cell;
}

std::optional<std::string> TodayViewController::titleForHeaderInSection(platform::UITableView&, long section) {
    return section == 0 ? "LIVE" : "LATEST NEWS";
}

std::shared_ptr<platform::UIView> TodayViewController::viewForHeaderInSection(platform::UITableView&, long section) {
    double width = view()->bounds().size.width;
    auto header = std::make_shared<platform::UIView>(CGRectMake(0, 0, width, 28));
    header->setBackgroundColor(platform::UIColor::clearColor());
    auto label = std::make_shared<platform::UILabel>(CGRectMake(16, 2, width - 16, 20));
    // Without this the label's starting frame would be turned into constraints of its own, which
    // could clash with the pins below.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setText(section == 0 ? "LIVE" : "LATEST NEWS");
    label->setFont(platform::Font::boldSystemFontOfSize(16));
    label->setTextColor(platform::UIColor::blackColor());
    header->addSubview(label);
    using platform::NSLayoutAttribute;
    using platform::NSLayoutRelation;
    auto pin = [&](NSLayoutAttribute attribute, const std::shared_ptr<platform::UIView>& to, NSLayoutAttribute toAttribute,
                   double constant) {
        platform::NSLayoutConstraint::constraintWithItem(label, attribute, NSLayoutRelation::Equal, to, toAttribute, 1,
                                                         constant)
            ->setActive(true);
    };
    pin(NSLayoutAttribute::Left, header, NSLayoutAttribute::Left, 16);
    pin(NSLayoutAttribute::Right, header, NSLayoutAttribute::Right, 0);
    pin(NSLayoutAttribute::Top, header, NSLayoutAttribute::Top, 2);
    // A fixed height relates to no second view, hence the null target and NotAnAttribute.
    pin(NSLayoutAttribute::Height, nullptr, NSLayoutAttribute::NotAnAttribute, 20);
    auto rule = std::make_shared<platform::UIView>(CGRectMake(16, 28, width - 16, 0.5));
    rule->setBackgroundColor(platform::UIColor::grayColor());
    header->addSubview(rule);
    return header;
}

std::optional<double> TodayViewController::heightForHeaderInSection(platform::UITableView&, long) {
    // Compact mode still has one section, so its header is given no height to leave the single row
    // alone.
    return showOnlyFirstCell_ ? 0 : 28;
}

void TodayViewController::didSelectRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) {
    std::size_t index = static_cast<std::size_t>(indexPath.row) + (indexPath.section == 0 ? 0 : 1);
    // The second section is also held to the rows it really shows, so an index that exists in a
    // longer list but has no row opens nothing.
    bool inRange = indexPath.section == 0 ? index < itemList_.size()
                                          : indexPath.row < latestNewsRowCount() && index < itemList_.size();
    if (inRange) openItem(itemList_[index]);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void TodayViewController::openItem(const Item& item) {
    std::string text;
    if (item.type == "dvr") text = scheme_ + "://ztrn/" + platform::percentEncodePathSegment(item.storyId);
    else if (item.type == "live") text = scheme_ + "://ztrn";
    else return;
    auto context = extensionContext();
    // Outside an extension context there is nobody to ask, and text that does not parse as a URL
    // is not passed on.
    if (!context || !platform::URL::parse(text)) return;
    context->openURL(text);
}

void TodayViewController::didClickMoreButton() {
    if (auto context = extensionContext()) context->openURL(scheme_ + "://news");
}

void TodayViewController::moreButtonPressed(const Value&) { didClickMoreButton(); }

// MARK: - Cache

std::optional<std::vector<Item>> TodayViewController::loadCachedItems() {
    Value data = platform::UserDefaults::standard()->objectForKey(userDefaultKey_);
    // Nothing saved yet, or a value of another kind under the key, counts as no cache, and the
    // table stays hidden.
    if (!data.isData()) return std::nullopt;
    Value root = platform::archive::unarchive(data.dataBytes());
    if (!root.isArray()) return std::nullopt;
    // Only an array of dictionaries of strings counts as a cache.
    for (const auto& element : root.arrayRef()) {
        // One element of the wrong shape rejects the whole cache. Entries of the right shape that
        // lack a key or have an unreadable date are dropped singly by Item::items, so the result
        // can be an empty list.
        if (!element.isDictionary()) return std::nullopt;
        for (const auto& [key, value] : element.dictRef())
            if (!value.isString()) return std::nullopt;
    }
    return Item::items(root);
}

void TodayViewController::saveItemsToCache(const std::vector<Item>& items) {
    // Too short a list would show no rows, so it does not replace an earlier cache that may still
    // be useful at the next start.
    if (items.size() < 3) return;
    auto bytes = platform::archive::archive(Item::dictionaries(items));
    // If archiving fails, the earlier cache stays as it was.
    if (!bytes) return;
    auto defaults = platform::UserDefaults::standard();
    defaults->setObject(Value::data(*bytes), userDefaultKey_);
    defaults->synchronize();
}
