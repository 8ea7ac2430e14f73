/*
 * Builds and runs a story cell with a panel of related stories that opens over it. isShowDPSTView_
 * is the one source of truth for the panel: both setIsShowDPSTView(), which applies a state at
 * once, and onAnimation(), which flips it with animation, set the flag and call
 * changeConstraints(). That records the matching constraints and asks for layout, and
 * layoutSubviews() then computes the real frames from the flag. The panel's table reads its rows
 * straight from collection_, and taps on stories, on the see-all button and on the arrow are
 * passed to the weakly held delegate.
 */
#include "door_ipad/ZTRNewsSmallCell.h"

#include <algorithm>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;
using platform::Value;

namespace {

constexpr const char* kSmallCellOpenTitle = "Open in depth";
constexpr const char* kSmallCellCloseTitle = "Close in depth";
constexpr const char* kSmallCellSeeAllTitle = "See all stories";
// The strip in the bottom right corner is shared in halves: 60 points for the story count and 60
// for the arrow.
constexpr double kSmallCellCornerWidth = 120;
constexpr double kSmallCellCornerHeight = 30;
// Also the height of the see-all button. It equals the corner height, and that places the open
// arrow's top at exactly 0, as layoutSubviews() subtracts one from the other.
constexpr double kSmallCellPanelTitleHeight = 30;

std::shared_ptr<platform::UILabel> smallCellLabel(platform::UIView& host, long lines) {
    auto label = std::make_shared<platform::UILabel>();
    label->setNumberOfLines(lines);
    host.addSubview(label);
    return label;
}

}  // namespace

ZTRNewsSmallCell::ZTRNewsSmallCell(platform::CGRect frame) : platform::UICollectionViewCell(frame) {}

// build() needs a shared pointer to the cell itself, so it runs after make_shared and not in the
// constructor. A cell constructed directly has no views and no constraints.
std::shared_ptr<ZTRNewsSmallCell> ZTRNewsSmallCell::make() {
    auto cell = std::make_shared<ZTRNewsSmallCell>(CGRectMake(0, 0, 384, 269));
    cell->build();
    return cell;
}

// Runs once per cell. Views are added from back to front: the shading covers the picture and the
// texts but stays behind the corner, the arrow and the panel, which keep their full brightness.
void ZTRNewsSmallCell::build() {
    auto content = contentView();
    auto picture = std::make_shared<platform::UIImageView>();
    picture->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    content->addSubview(picture);
    // The outlets are weak and the view tree owns the views, so every use elsewhere locks the
    // pointer and copes with null.
    image_ = picture;
    title_ = smallCellLabel(*content, 3);
    subTitle_ = smallCellLabel(*content, 1);
    bodyTitle_ = smallCellLabel(*content, 3);

    auto shading = std::make_shared<platform::UIView>();
    shading->setBackgroundColor(platform::UIColor::blackColor());
    shading->setAlpha(0);
    // The shading covers the whole cell even while transparent, so it must not take part in
    // touches.
    shading->setUserInteractionEnabled(false);
    content->addSubview(shading);
    shadingView_ = shading;

    auto corner = std::make_shared<platform::UIView>();
    content->addSubview(corner);
    bodyRightBottomView_ = corner;
    // The count sits inside the corner view, so its frame is relative to the corner and it
    // disappears when the corner is hidden.
    numberArticles_ = smallCellLabel(*corner, 1);

    // The button handlers hold the cell weakly. The cell owns the buttons through its content
    // view, so a strong pointer in a handler would form a cycle and the cell would never be freed.
    std::weak_ptr<ZTRNewsSmallCell> weak = shared<ZTRNewsSmallCell>();
    auto arrow = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    arrow->setTitle(kSmallCellOpenTitle);
    arrow->addTarget(
        [weak](platform::UIControl&) {
            if (auto cell = weak.lock()) cell->onAnimation();
        },
        platform::UIControlEventTouchUpInside, "onAnimation:");
    content->addSubview(arrow);
    arrowButton_ = arrow;

    // The panel: the collection's title, its stories and the see-all button.
    auto panel = std::make_shared<platform::UIView>();
    panel->setBackgroundColor(platform::UIColor::whiteColor());
    content->addSubview(panel);
    dpstView_ = panel;
    titleDPSTView_ = smallCellLabel(*panel, 1);
    auto list = std::make_shared<platform::UITableView>();
    // Runs when the table needs a fresh row. The title label carries a tag because
    // cellForRowAtIndexPath() has no other way to find it in a row it gets back.
    list->registerCellFactory(kPanelCellIdentifier, [] {
        auto row = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default,
                                                               kPanelCellIdentifier);
        auto label = std::make_shared<platform::UILabel>(CGRectMake(15, 0, 300, kPanelRowHeight));
        label->setTag(kPanelTitleTag);
        label->setNumberOfLines(1);
        row->contentView()->addSubview(label);
        return row;
    });
    panel->addSubview(list);
    tableView_ = list;
    auto seeAll = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    seeAll->setTitle(kSmallCellSeeAllTitle);
    seeAll->addTarget(
        [weak](platform::UIControl&) {
            if (auto cell = weak.lock()) cell->onSeeAllStories();
        },
        platform::UIControlEventTouchUpInside, "onSeeAllStories:");
    panel->addSubview(seeAll);
    seeAllButton_ = seeAll;

    // Kept as data: the open pair lifts the panel over the story and the
    // arrow to the panel's top, the closed pair keeps both at the bottom.
    auto constraint = [](const std::shared_ptr<platform::UIView>& item, NSLayoutAttribute attribute,
                         const std::shared_ptr<platform::UIView>& toItem, NSLayoutAttribute toAttribute) {
        return NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute, 1, 0);
    };
    upArrowButtonConstraint_ = constraint(arrow, NSLayoutAttribute::Bottom, panel, NSLayoutAttribute::Top);
    showDPSTViewConstraint_ = constraint(panel, NSLayoutAttribute::Top, content, NSLayoutAttribute::Top);
    bottomArrowButtonConstraint_ = constraint(arrow, NSLayoutAttribute::Bottom, content, NSLayoutAttribute::Bottom);
    hiddenDPSTViewConstraint_ = constraint(panel, NSLayoutAttribute::Top, content, NSLayoutAttribute::Bottom);

    list->setDataSource(shared<ZTRNewsSmallCell>());
    list->setDelegate(shared<ZTRNewsSmallCell>());
    // Comes last, since it uses all four constraints and the arrow; it puts the new cell into the
    // closed state.
    changeConstraints();
}

void ZTRNewsSmallCell::setHiddenBodyRightBottomView(bool hidden) {
    hiddenBodyRightBottomView_ = hidden;
    if (auto corner = bodyRightBottomView()) corner->setHidden(hidden);
    // The arrow is a sibling of the corner, not a child, so hiding the corner alone would leave it
    // on screen.
    if (auto arrow = arrowButton()) arrow->setHidden(hidden);
}

// Sets shading and rotation to absolute values, so calling it twice with the same state changes
// nothing, and it clears whatever a reused cell was left with.
void ZTRNewsSmallCell::setIsShowDPSTView(bool open) {
    isShowDPSTView_ = open;
    // setCollection() does not refresh the table, so the collection should be set before this call
    // for the reload to pick it up.
    if (auto list = tableView()) list->reloadData();
    changeConstraints();
    if (auto shading = shadingView()) shading->setAlpha(open ? kOpenShading : 0);
    if (auto arrow = arrowButton())
        arrow->setTransform(open ? platform::CGAffineTransformMakeRotation(M_PI) : platform::CGAffineTransformIdentity);
}

// Needs the four constraints made by build(). One pair is active at a time after the call, and the
// layout request at the end is what moves the views.
void ZTRNewsSmallCell::changeConstraints() {
    bool open = isShowDPSTView_;
    if (!open) {
        hiddenDPSTViewConstraint_->setActive(true);
        bottomArrowButtonConstraint_->setActive(true);
        showDPSTViewConstraint_->setActive(false);
        upArrowButtonConstraint_->setActive(false);
    } else {
        hiddenDPSTViewConstraint_->setActive(false);
        bottomArrowButtonConstraint_->setActive(false);
        showDPSTViewConstraint_->setActive(true);
        upArrowButtonConstraint_->setActive(true);
    }
    applyPanelState();
    setNeedsLayout();
}

// Shared by the immediate and the animated path, so the panel's visibility and the arrow's title
// follow the flag in both.
void ZTRNewsSmallCell::applyPanelState() {
    // Without a solver the constraints' effect is applied here: a closed
    // panel lies below the cell's clipped bounds, so it is not drawn.
    if (auto panel = dpstView()) panel->setHidden(!isShowDPSTView_);
    if (auto arrow = arrowButton()) arrow->setTitle(isShowDPSTView_ ? kSmallCellCloseTitle : kSmallCellOpenTitle);
}

void ZTRNewsSmallCell::onAnimation() {
    isShowDPSTView_ = !isShowDPSTView_;
    // Copied for the animation blocks and the delegate, so they use the state of this tap even if
    // the flag flips again before a block runs.
    bool open = isShowDPSTView_;
    auto list = tableView();
    if (list) {
        list->setRowHeight(kPanelRowHeight);
        list->reloadData();
    }
    changeConstraints();
    std::weak_ptr<ZTRNewsSmallCell> weak = shared<ZTRNewsSmallCell>();
    platform::UIView::animate(kSlideDuration, [weak, open] {
        auto cell = weak.lock();
        if (!cell) return;
        if (auto shading = cell->shadingView()) shading->setAlpha(open ? kOpenShading : 0);
        // changeConstraints() has already marked the layout as stale; forcing the pass inside the
        // block makes the frame changes part of the slide.
        cell->layoutIfNeeded();
    });
    // Starts 0.1 s late and lasts 0.2 s, so the turn ends together with the 0.3 s slide.
    platform::UIView::animate(
        kArrowDuration, kArrowDelay, platform::UIViewAnimationOptionBeginFromCurrentState,
        [weak, open] {
            auto cell = weak.lock();
            auto arrow = cell ? cell->arrowButton() : nullptr;
            if (!arrow) return;
            // Turns are added to the current transform. Opening adds about -3.14059 and the
            // completion -0.001, together minus pi; closing adds pi and brings the arrow back to
            // 0. The hair short of half a turn fixes the direction, because a rotation of exactly
            // half a turn looks the same either way.
            arrow->setTransform(platform::CGAffineTransformRotate(arrow->transform(), open ? kArrowOpeningTurn : M_PI));
        },
        [weak](bool) {
            auto cell = weak.lock();
            auto arrow = cell ? cell->arrowButton() : nullptr;
            // The reader may have closed the panel before the opening turn finished; the last hair
            // of rotation is then left out.
            if (!arrow || !cell->isShowDPSTView()) return;
            arrow->setTransform(platform::CGAffineTransformRotate(arrow->transform(), kArrowFinishTurn));
        });
    // Told after the flag and constraints have changed, so the door can read the new state from
    // the cell. It does not wait for the animations to end.
    if (auto door = delegate()) door->changeSatusDPSTView(open, *this);
}

void ZTRNewsSmallCell::onSeeAllStories() {
    auto door = delegate();
    // Without a slug there is no collection to name, so the tap does nothing.
    if (!door || slugDPSTView_.empty()) return;
    door->showCollectionView(slugDPSTView_);
}

long ZTRNewsSmallCell::numberOfRowsInSection(platform::UITableView&, long) {
    if (!collection_.isArray()) return 0;
    // A collection of 14 stories shows 10 rows and one of 3 shows 3; a value that is not an array
    // shows none.
    return static_cast<long>(std::min(collection_.count(), kMaxPanelRows));
}

std::shared_ptr<platform::UITableViewCell> ZTRNewsSmallCell::cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                                  const platform::IndexPath& indexPath) {
    auto row = tableView.dequeueReusableCellWithIdentifier(kPanelCellIdentifier);
    if (!row) row = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kPanelCellIdentifier);
    // An index outside the collection yields an empty value, and so a blank row. A negative row
    // becomes a huge number in the cast and fails the same test.
    Value story = collection_.isArray() && static_cast<std::size_t>(indexPath.row) < collection_.count()
                      ? collection_.at(static_cast<std::size_t>(indexPath.row))
                      : Value();
    if (auto label = std::dynamic_pointer_cast<platform::UILabel>(row->viewWithTag(kPanelTitleTag))) {
        Value title = story.isDictionary() ? story["title"] : Value();
        const std::string* text = title.asString();
        // Written even when there is no title, because a reused row would otherwise keep the text
        // of the story it showed before.
        label->setText(text ? *text : std::string());
    }
    return row;
}

void ZTRNewsSmallCell::didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    // Deselected before the index is checked, so the highlight goes away even when no story is
    // opened.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!collection_.isArray() || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= collection_.count())
        return;
    // Rows show the start of the collection in its own order, so the row number is also the
    // story's index.
    if (auto door = delegate()) door->showAssetView(collection_.at(static_cast<std::size_t>(indexPath.row)));
}

void ZTRNewsSmallCell::layoutSubviews() {
    platform::UICollectionViewCell::layoutSubviews();
    platform::CGSize size = bounds().size;
    double w = size.width;
    double h = size.height;
    // The picture takes 55 percent of the height, rounded to whole points: 269 * 0.55 = 147.95
    // gives 148, and the first text line starts at 154.
    double pictureHeight = std::round(h * 0.55);
    if (auto picture = image()) picture->setFrame(CGRectMake(0, 0, w, pictureHeight));
    double y = pictureHeight + 6;
    double textWidth = std::max(0.0, w - 30);
    for (const auto& label : {title(), subTitle(), bodyTitle()}) {
        // A missing label is skipped without leaving a gap. With all three present in a 269-point
        // cell they start at 154, 178 and 198.
        if (!label) continue;
        double lineHeight = label == subTitle() ? 18 : 22;
        label->setFrame(CGRectMake(15, y, textWidth, lineHeight));
        y += lineHeight + 2;
    }
    if (auto shading = shadingView()) shading->setFrame(CGRectMake(0, 0, w, h));
    double panelTop = isShowDPSTView_ ? 0 : h;
    // The bottom edge of the arrow. In a 269-point cell it is 269 when closed, which puts the
    // arrow at y = 239, and 30 when open, which puts it at y = 0, just above the panel.
    double arrowBottom = isShowDPSTView_ ? panelTop + kSmallCellPanelTitleHeight : h;
    if (auto corner = bodyRightBottomView()) {
        corner->setFrame(CGRectMake(w - kSmallCellCornerWidth, h - kSmallCellCornerHeight, kSmallCellCornerWidth / 2,
                                    kSmallCellCornerHeight));
        if (auto count = numberArticles()) count->setFrame(CGRectMake(0, 0, kSmallCellCornerWidth / 2, kSmallCellCornerHeight));
    }
    if (auto arrow = arrowButton())
        arrow->setFrame(CGRectMake(w - kSmallCellCornerWidth / 2, arrowBottom - kSmallCellCornerHeight,
                                   kSmallCellCornerWidth / 2, kSmallCellCornerHeight));
    if (auto panel = dpstView()) {
        // The panel leaves the top 30 points to the arrow. In a 269-point cell it starts at 30
        // when open and at 299 when closed, wholly below the cell, with a height of 239 in both
        // states.
        panel->setFrame(CGRectMake(0, panelTop + kSmallCellCornerHeight, w, std::max(0.0, h - kSmallCellCornerHeight)));
        double inner = std::max(0.0, h - kSmallCellCornerHeight);
        if (auto heading = titleDPSTView()) heading->setFrame(CGRectMake(15, 0, std::max(0.0, w - 30), kSmallCellPanelTitleHeight));
        double seeAllHeight = kSmallCellPanelTitleHeight;
        if (auto list = tableView())
            list->setFrame(CGRectMake(0, kSmallCellPanelTitleHeight, w,
                                      std::max(0.0, inner - kSmallCellPanelTitleHeight - seeAllHeight)));
        // Positions inside the panel are relative to it. Of 239 points the heading takes the first
        // 30 and this button the last 30, from 209, which leaves 179 for the list between them.
        if (auto seeAll = seeAllButton()) seeAll->setFrame(CGRectMake(15, inner - seeAllHeight, 150, seeAllHeight));
    }
}
