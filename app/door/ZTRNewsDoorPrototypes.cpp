/*
 * Builds the cells of the news door's table in code and registers a factory for them under their
 * reuse identifiers. A cell is put together once with views that carry tags and buttons that carry
 * their actions. The door later finds those views by tag to fill, show or hide them, so a tag set
 * here has to match the lookup there. Item cells come in three layouts (article, video, gallery)
 * that share most tags, and they begin in the closed state with everything past the subtitle
 * hidden.
 */
#include "door/ZTRNewsDoorPrototypes.h"

#include "common/components/ZTRButton.h"
#include "door/ZTRNewsViewController.h"
#include "door/ZTRNewsViewController_Cells.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "promos/ZTRConditionalPromoCells.h"

using platform::CGRectMake;
using Cells = ZTRNewsViewController_Cells;
using Prototypes = ZTRNewsDoorPrototypes;

namespace {

// Rows of the stack: only their order matters to the text front end, which
// reads top to bottom; they sit near the cell's top so that what a visible
// row holds counts as on screen.
constexpr double kDoorCellLabelY = 1;
constexpr double kDoorCellTitleY = 2;
constexpr double kDoorCellSubTitleY = 3;
constexpr double kDoorCellQuickViewY = 4;
constexpr double kDoorCellMediaY = 5;
constexpr double kDoorCellMediaTitleY = 6;
// The gap between 6 and 10 is used by the related items: makeItemCell places them at up to
// relatedY + 3, which reaches 9. A new line there must stay below 10 or it would be read after the
// buttons.
constexpr double kDoorCellButtonsY = 10;
constexpr double kDoorCellBannerY = 11;
constexpr double kDoorCellWidth = 375;

// The zero width and height are deliberate: position and tag are what the rest of this code relies
// on.
std::shared_ptr<platform::UILabel> doorCellLabel(long tag, double y) {
    auto label = std::make_shared<platform::UILabel>(CGRectMake(15, y, 0, 0));
    label->setTag(tag);
    return label;
}

std::shared_ptr<ZTRButton> doorCellButton(long tag, double x, double y, const std::string& title,
                                          const std::function<void(const std::shared_ptr<ZTRButton>&)>& action,
                                          const std::string& actionName) {
    auto button = std::make_shared<ZTRButton>(CGRectMake(x, y, 0, 0));
    button->setTag(tag);
    button->setTitle(title);
    // An empty std::function would throw when called, so a button without an action gets no target
    // and a tap on it does nothing.
    if (action)
        button->addTarget(
            [action](platform::UIControl& sender) {
                // The control reports itself as a plain UIControl, while the door's handlers read
                // the slug, index and other fields of a ZTRButton. The action runs only if the
                // sender really is one.
                if (auto tapped = sender.shared<ZTRButton>()) action(tapped);
            },
            platform::UIControlEventTouchUpInside, actionName);
    return button;
}

bool doorCellIs(const std::string& identifier, const char* a, const char* b) {
    return identifier == a || identifier == b;
}

}  // namespace

// The door finds this picture by its tag, loads the hero image into it, and makes it transparent
// once the background behind the table shows the same image.
std::shared_ptr<platform::UITableViewCell> ZTRNewsDoorPrototypes::makeHeaderCell() {
    auto cell =
        std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, Cells::kHeaderCell);
    auto image = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, kDoorCellWidth, 240));
    image->setTag(kHeroImageTag);
    cell->contentView()->addSubview(image);
    // A window onto the picture behind the table: nothing to tap.
    cell->setUserInteractionEnabled(false);
    return cell;
}

// The identifier selects the layout: the two video names and the two photo names give their own
// media view, and another name gives the article layout. The title and subtitle stay visible at
// the end. The remaining tagged parts start hidden, which is the state cleanCell restores when a
// cell is reused.
std::shared_ptr<platform::UITableViewCell> ZTRNewsDoorPrototypes::makeItemCell(const std::string& identifier,
                                                                               const Actions& actions) {
    bool video = doorCellIs(identifier, Cells::kVideoCell, Cells::kVideoLabelCell);
    bool gallery = doorCellIs(identifier, Cells::kPhotoCell, Cells::kPhotoLabelCell);
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    auto content = cell->contentView();

    content->addSubview(doorCellLabel(kLabelTag, kDoorCellLabelY));
    content->addSubview(doorCellLabel(kTitleTag, kDoorCellTitleY));
    content->addSubview(doorCellLabel(kSubTitleTag, kDoorCellSubTitleY));
    content->addSubview(doorCellLabel(kQuickViewTag, kDoorCellQuickViewY));

    // Each related item's title stands just above the button that opens it.
    if (video) {
        // The media tag goes on the whole preview, so hiding that one view hides the still and the
        // play button with it. Positions inside are relative to the preview, hence the button's y
        // of 1.
        auto preview = std::make_shared<platform::UIView>(CGRectMake(0, kDoorCellMediaY, 0, 0));
        preview->setTag(kMediaTag);
        auto still = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 0, 0));
        still->setTag(kPreviewImageTag);
        preview->addSubview(still);
        preview->addSubview(doorCellButton(kPlayButtonTag, 0, 1, "Play", actions.playVideo, "videoPressed:"));
        content->addSubview(preview);
    } else if (gallery) {
        auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
        layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
        auto strip = std::make_shared<ZTRQuickReadCollectionView>(
            CGRectMake(0, kDoorCellMediaY, kDoorCellWidth, kStripItemHeight), layout);
        strip->setTag(kMediaTag);
        // The strip is created together with its cell, so it has to learn its own photo cell here,
        // before the door makes itself the data source and reloads it.
        registerStripCell(*strip);
        content->addSubview(strip);
    }
    // Where a preview or strip takes place 5, the related lines start at 6: title 6, video button
    // 7, In-Depth 9. In an article they start at 5: title 5, video button 6, the second title 7,
    // In-Depth 8.
    double relatedY = video || gallery ? kDoorCellMediaTitleY : kDoorCellMediaY;
    content->addSubview(doorCellLabel(kMediaTitleTag, relatedY));
    content->addSubview(
        doorCellButton(kRelatedVideoTag, 15, relatedY + 1, "Watch video", actions.playVideo, "inVideoPressed:"));
    // In an article the media tag belongs to a plain label, which quickView fills with the
    // in-depth title. Code that looks up this tag must therefore check the type of view it gets.
    if (!video && !gallery) content->addSubview(doorCellLabel(kMediaTag, relatedY + 2));
    content->addSubview(doorCellButton(kInDepthTag, 15, relatedY + 3, "In-Depth", actions.indepth, "indepthPressed:"));

    // Full item, bookmark and share sit in one row; a row's bookmark is keyed
    // as its face is (video id for videos, slug for the others).
    auto row = std::make_shared<platform::UIView>(CGRectMake(0, kDoorCellButtonsY, 0, 0));
    // The row view has no children: the buttons are added to the content view beside it. Hiding
    // the row does not hide them, which is why they are hidden by their own tags.
    row->setTag(kButtonRowTag);
    content->addSubview(row);
    if (video)
        content->addSubview(
            doorCellButton(kFullItemTag, 15, kDoorCellButtonsY, "Watch", actions.fullVideo, "fullVideoPressed:"));
    else if (gallery)
        content->addSubview(
            doorCellButton(kFullItemTag, 15, kDoorCellButtonsY, "Photos", actions.fullPhoto, "fullPhotoPressed:"));
    else
        content->addSubview(
            doorCellButton(kFullItemTag, 15, kDoorCellButtonsY, "Read", actions.fullStory, "fullStoryPressed:"));
    auto bookmark = video ? actions.videoBookmark : gallery ? actions.photoBookmark : actions.bookmark;
    content->addSubview(doorCellButton(kBookmarkTag, 120, kDoorCellButtonsY, "Bookmark", bookmark,
                                       video     ? "videoBookmarkPressed:"
                                       : gallery ? "photoBookmarkPressed:"
                                                 : "bookmarkPressed:"));
    content->addSubview(doorCellButton(kShareTag, 240, kDoorCellButtonsY, "Share", actions.share, "sharePressed:"));

    // Centred to within half a point: 27 + 320 leaves 28 of the 375 on the right.
    auto banner = std::make_shared<platform::UIView>(CGRectMake(27, kDoorCellBannerY, 320, 50));
    banner->setTag(kBannerContainerTag);
    content->addSubview(banner);
    // The label line shows once filled; everything past the subtitle belongs to the open quick view.
    for (long tag : {kLabelTag, kQuickViewTag, kMediaTitleTag, kMediaTag, kFullItemTag, kBookmarkTag, kButtonRowTag,
                     kShareTag, kInDepthTag, kRelatedVideoTag, kBannerContainerTag})
        if (auto view = content->viewWithTag(tag)) view->setHidden(true);
    return cell;
}

std::shared_ptr<platform::UITableViewCell> ZTRNewsDoorPrototypes::makeShowCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, Cells::kShowCell);
    auto content = cell->contentView();
    auto art = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, 0, 0));
    // Shares the number 101 with the hero picture. That works because the two live in different
    // cells and lookups start from the cell.
    art->setTag(kShowImageTag);
    content->addSubview(art);
    content->addSubview(doorCellLabel(kShowNameTag, 10));
    content->addSubview(doorCellLabel(kShowTitleTag, 30));
    return cell;
}

std::shared_ptr<platform::UITableViewCell> ZTRNewsDoorPrototypes::makeAdCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, Cells::kAdCell);
    auto container = std::make_shared<platform::UIView>(CGRectMake(37, 10, 300, 250));
    // Left empty on purpose: fillAdCell takes a container with subviews as already served and
    // requests a banner only for an empty one.
    container->setTag(kAdContainerTag);
    cell->contentView()->addSubview(container);
    return cell;
}

std::shared_ptr<platform::UITableViewCell> ZTRNewsDoorPrototypes::makeLivestreamPromoCell() {
    auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default,
                                                            Cells::kLivestreamPromoCell);
    // Tag 0 is the default for views, so this label cannot be told apart by tag. Its text is fixed
    // here and needs no later filling.
    auto label = doorCellLabel(0, 20);
    label->setText("ZTRN LIVE: watch the live channel");
    cell->contentView()->addSubview(label);
    return cell;
}

// The picture covers the cell from its origin, and fillStripCell counts on that when it lays
// overlays out by the picture's frame. The size is the same one the door reports in
// sizeForItemAtIndexPath.
void ZTRNewsDoorPrototypes::registerStripCell(platform::UICollectionView& strip) {
    strip.registerCellFactory(kStripCell, [] {
        auto cell =
            std::make_shared<platform::UICollectionViewCell>(CGRectMake(0, 0, kStripItemWidth, kStripItemHeight));
        auto image = std::make_shared<platform::UIImageView>(CGRectMake(0, 0, kStripItemWidth, kStripItemHeight));
        image->setTag(kStripImageTag);
        cell->contentView()->addSubview(image);
        return cell;
    });
}

void ZTRNewsDoorPrototypes::registerWith(platform::UITableView& table, const Actions& actions) {
    table.registerCellFactory(Cells::kHeaderCell, [] { return makeHeaderCell(); });
    for (const char* identifier : {Cells::kArticleCell, Cells::kArticleLabelCell, Cells::kVideoCell,
                                   Cells::kVideoLabelCell, Cells::kPhotoCell, Cells::kPhotoLabelCell}) {
        // The factory runs long after this loop has ended, so it captures its own copies of the
        // identifier and of the actions. The caller's Actions may be a local variable.
        std::string name = identifier;
        table.registerCellFactory(name, [name, actions] { return makeItemCell(name, actions); });
    }
    table.registerCellFactory(Cells::kShowCell, [] { return makeShowCell(); });
    table.registerCellFactory(Cells::kAdCell, [] { return makeAdCell(); });
    table.registerCellFactory(Cells::kLivestreamPromoCell, [] { return makeLivestreamPromoCell(); });
    table.registerCellFactory(Cells::kConditionalPromoCell, [] {
        // The concrete type is cast to the base so that this factory returns the same pointer type
        // as the others.
        return std::static_pointer_cast<platform::UITableViewCell>(ZTRConditionalPromoTableViewCell::make());
    });
}
