#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

// Which cell each row of the iPhone news door gets and how high the row is.
// Class methods only, over the door's list and the few door values they
// read, so the door and its tests share one rule.
struct ZTRNewsViewController_Cells {
    using Value = platform::Value;

    // Reuse identifiers of the door's prototypes.
    static constexpr const char* kHeaderCell = "HeaderCell";
    static constexpr const char* kLivestreamPromoCell = "LivestreamPromoCell";
    static constexpr const char* kConditionalPromoCell = "ConditionalPromoCell";
    static constexpr const char* kAdCell = "adCell";
    static constexpr const char* kPhotoCell = "PhotoCell";
    static constexpr const char* kPhotoLabelCell = "PhotoLabelCell";
    static constexpr const char* kVideoCell = "VideoCell";
    static constexpr const char* kVideoLabelCell = "VideoLabelCell";
    static constexpr const char* kShowCell = "twoShowCell";
    static constexpr const char* kArticleCell = "ArticleCell";
    static constexpr const char* kArticleLabelCell = "ArticleLabelCell";

    static constexpr const char* kGalleryType = "content_gallery";
    static constexpr const char* kVideoType = "content_video";
    static constexpr const char* kShowType = "content_show";

    static constexpr double kBannerRowHeight = 270;
    static constexpr double kPromoRowHeight = 64;
    static constexpr double kNoPromoRowHeight = 82;
    static constexpr double kShowRowHeight = 143;
    static constexpr double kTitleLineHeight = 31.86;
    static constexpr double kClosedExtra = 81;
    static constexpr double kClosedLabelledExtra = 107;

    // What a row's table needs from the door.
    struct Door {
        Door(std::string newsType, bool hasConditionalPromo, std::vector<long> openRows = {}, bool quickViewOn = true,
             double screenWidth = 375)
            : newsType(std::move(newsType)),
              hasConditionalPromo(hasConditionalPromo),
              openRows(std::move(openRows)),
              quickViewOn(quickViewOn),
              screenWidth(screenWidth) {}
        std::string newsType;
        bool hasConditionalPromo = false;
        // Rows whose quick view is open.
        std::vector<long> openRows;
        // The reader's quick-view setting is not "NO".
        bool quickViewOn = true;
        // The main screen's width in points.
        double screenWidth = 375;
    };

    struct CellChoice {
        std::string identifier;
        // The feature door's promo cell stays hidden under the floating bar.
        bool hidden = false;
        // Item cells that are reset, then filled with the quick view's rules.
        bool resetThenFill = false;
        // A row whose entry gets the bookmark and share buttons set.
        bool itemButtons = false;

        CellChoice(const char* identifier, bool hidden = false, bool resetThenFill = false, bool itemButtons = false)
            : identifier(identifier), hidden(hidden), resetThenFill(resetThenFill), itemButtons(itemButtons) {}
    };

    static CellChoice cellForRow(const Value& list, long row, const Door& door);
    static double heightForRow(const Value& list, long row, const Door& door);

    // Row 0 by the screen's width: 310 at 414, 281 at 375, else 240.
    static double heroHeight(double screenWidth);
    // An item row from its measures: T = titleLines x 31.86 and Q, the
    // quick-view text's height. Closed, or open with the quick view off:
    // T + 81 (T + 107 labelled); open with the quick view on: T + Q + the
    // extra of its type.
    static double itemHeight(unsigned long titleLines, double quickViewHeight, const std::string& typeName,
                             bool labelled, bool open, bool quickViewOn, double screenWidth);
    // The extra of an open row with the quick view on.
    static double openExtra(const std::string& typeName, bool labelled, double screenWidth);

    // An item is labelled unless its "hasLabel" is "NO".
    static bool isLabelled(const Value& item);
    static bool isOpen(const Door& door, long row);

    // A show row's look by the item's "topic"; none for a topic outside the table.
    struct ShowStyle {
        std::string name;
        int red = 0, green = 0, blue = 0;
        std::string imageName;
    };
    static std::optional<ShowStyle> showStyleForTopic(const std::string& topic);
};
