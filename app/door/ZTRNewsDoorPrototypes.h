#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UITableViewCell.h"

class ZTRButton;

namespace platform {
class UITableView;
class UICollectionView;
}  // namespace platform

// The news door's prototype cells: the views each reuse identifier carries,
// found by tag, and the buttons' actions. The layout is a plain top-to-bottom
// stack, which is also the order the text front end reads them in.
struct ZTRNewsDoorPrototypes {
    // Item cells.
    static constexpr long kLabelTag = 200;
    static constexpr long kTitleTag = 201;
    static constexpr long kSubTitleTag = 202;
    static constexpr long kQuickViewTag = 203;
    static constexpr long kMediaTitleTag = 204;
    static constexpr long kMediaTag = 205;
    static constexpr long kFullItemTag = 206;
    static constexpr long kBookmarkTag = 207;
    static constexpr long kButtonRowTag = 208;
    static constexpr long kShareTag = 209;
    static constexpr long kInDepthTag = 210;
    static constexpr long kRelatedVideoTag = 211;
    static constexpr long kBannerContainerTag = 212;
    // Inside a video cell's preview.
    static constexpr long kPreviewImageTag = 10;
    static constexpr long kPlayButtonTag = 20;
    // The hero row and the show row.
    static constexpr long kHeroImageTag = 101;
    static constexpr long kShowImageTag = 101;
    static constexpr long kShowNameTag = 102;
    static constexpr long kShowTitleTag = 103;
    // The bottom banner row.
    static constexpr long kAdContainerTag = 108;
    // The photo strip's cell.
    static constexpr const char* kStripCell = "CollectionCell";
    static constexpr long kStripImageTag = 11;
    static constexpr double kStripItemWidth = 270;
    static constexpr double kStripItemHeight = 240;

    // What the buttons of a row call, each with the tapped button.
    struct Actions {
        std::function<void(const std::shared_ptr<ZTRButton>&)> fullStory, fullVideo, fullPhoto, playVideo, indepth,
            bookmark, photoBookmark, videoBookmark, share;
    };

    // Registers every prototype with the door's table.
    static void registerWith(platform::UITableView& table, const Actions& actions);
    // Registers the strip's cell with a photo strip.
    static void registerStripCell(platform::UICollectionView& strip);

    static std::shared_ptr<platform::UITableViewCell> makeHeaderCell();
    // "ArticleCell", "ArticleLabelCell", "VideoCell", "VideoLabelCell",
    // "PhotoCell" or "PhotoLabelCell".
    static std::shared_ptr<platform::UITableViewCell> makeItemCell(const std::string& identifier,
                                                                   const Actions& actions);
    static std::shared_ptr<platform::UITableViewCell> makeShowCell();
    static std::shared_ptr<platform::UITableViewCell> makeAdCell();
    static std::shared_ptr<platform::UITableViewCell> makeLivestreamPromoCell();
};
