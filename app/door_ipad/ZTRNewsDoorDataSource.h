#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The iPad news door's cells: walks a portrait and a landscape format (lists
// of row types) over the feed's main and editorial stories and keeps, for
// each orientation, the row types it really filled and the cell records to
// show. Both orientations are built from the same feed at once, so a
// rotation only switches lists.
//
// A cell record is a mutable dictionary: "cellId" (prefix + "P" or "L"),
// "newsData" (the story, shared with the feed and the other orientation's
// record) on story cells, "ad_position_index" on banner-ad cells.
class ZTRNewsDoorDataSource : public platform::Object {
public:
    using Value = platform::Value;

    // Row types of the formats and of the filled-row lists.
    enum RowType : int {
        kRowHero = 0,
        kRowTwoMedium = 1,
        kRowTwoSmall = 2,
        kRowRestInTwos = 3,
        kRowAdThenSmall = 4,
        kRowSmallThenAd = 5,
        kRowTwoEditorial = 6,
        kRowTwoNativeAds = 7,
        kRowLandscapeHeroGroup = 8,
        kRowTwoSmallThenAd = 9,
        kRowThreeSmall = 10,
        kRowRestInThrees = 11,
        kRowThreeEditorial = 12,
        kRowLivePromo = 13,
        kRowConditionalPromo = 14,
    };

    static constexpr const char* kCellIdKey = "cellId";
    static constexpr const char* kNewsDataKey = "newsData";
    static constexpr const char* kAdPositionIndexKey = "ad_position_index";

    static constexpr const char* kHeroCellPrefix = "heroCell_";
    static constexpr const char* kMediumCellPrefix = "mediumCell_";
    static constexpr const char* kSmallCellPrefix = "smallCell_";
    static constexpr const char* kEditorialCellPrefix = "entCell_";
    static constexpr const char* kAdCellPrefix = "smallCellAds_";
    static constexpr const char* kLivePromoCellPrefix = "ZTRNPromoCell_";
    static constexpr const char* kConditionalPromoCellPrefix = "conditionalPromoCell_";
    // The same id in both orientations.
    static constexpr const char* kNativeAdCellId = "smallCellNatiAd";

    // Stories a pass takes from the front of a list. Taking moves a cursor
    // instead of removing the first element, so a pass stays linear in the
    // feed's length; the feed's own list is never changed.
    class StoryList {
    public:
        // A missing list: every request for stories fails.
        StoryList() = default;
        // Anything but an array counts as missing.
        explicit StoryList(Value list);

        bool isMissing() const { return !list_.isArray(); }
        std::size_t remaining() const;
        // The next story; only while remaining() > 0.
        Value takeFront();

    private:
        Value list_;
        std::size_t next_ = 0;
    };

    ZTRNewsDoorDataSource() = default;

    // --- Properties ---
    int AdIndexForPortrait() const { return AdIndexForPortrait_; }
    void setAdIndexForPortrait(int index) { AdIndexForPortrait_ = index; }
    int AdIndexForLandscape() const { return AdIndexForLandscape_; }
    void setAdIndexForLandscape(int index) { AdIndexForLandscape_ = index; }
    // Native-ad cells of both lists together; it only counts.
    int nativeAdIndex() const { return nativeAdIndex_; }
    void setNativeAdIndex(int index) { nativeAdIndex_ = index; }
    const std::vector<int>& portraitLayout() const { return portraitLayout_; }
    void setPortraitLayout(std::vector<int> layout) { portraitLayout_ = std::move(layout); }
    const std::vector<int>& landscapeLayout() const { return landscapeLayout_; }
    void setLandscapeLayout(std::vector<int> layout) { landscapeLayout_ = std::move(layout); }
    // Mutable arrays of mutable records: the screen adds its own keys to them.
    const Value& portraitCellList() const { return portraitCellList_; }
    void setPortraitCellList(Value list) { portraitCellList_ = std::move(list); }
    const Value& landscapeCellList() const { return landscapeCellList_; }
    void setLandscapeCellList(Value list) { landscapeCellList_ = std::move(list); }

    // Empties the four lists and zeroes the three counters.
    void resetDataSource();

    // Builds both orientations from scratch; does nothing unless the main
    // list is an array (a missing editorial list leaves the editorial rows
    // empty). Logs the filled row counts.
    void addDataWithMainFeeds(const Value& mainFeeds, const Value& editorialFeeds, const std::vector<int>& portraitLayout,
                              const std::vector<int>& landscapeLayout);

    // One pass: walks one format over fresh cursors on the two lists and
    // appends to one filled-row list and one cell list.
    void addDataWithMainFeeds(const Value& mainFeeds, const Value& editorialFeeds, const std::vector<int>& sourceLayout,
                              std::vector<int>& savedLayout, const Value& cellList, bool isPortraite);

    // Appends `count` story records taken from the front of the list; fails
    // with nothing appended or taken when fewer are left.
    bool insertNewsFeedCells(const Value& cellList, StoryList& dataSource, std::string_view cellId, std::size_t count,
                             bool isPortraite);
    // A banner-ad record numbered by the orientation's advanced counter.
    void insertAdCell(const Value& cellList, bool isPortraite);
    void insertNativeAdCell(const Value& cellList);
    void insertZTRNPromoCell(const Value& cellList, bool isPortraite);
    void insertConditionalPromoCell(const Value& cellList, bool isPortraite);

    std::string className() const override { return "ZTRNewsDoorDataSource"; }

private:
    // Fills one row of the format; false when the row stays empty.
    bool fillRow(int rowType, StoryList& main, StoryList& editorial, std::vector<int>& savedLayout,
                 const Value& cellList, bool isPortraite);

    int AdIndexForPortrait_ = 0;
    int AdIndexForLandscape_ = 0;
    int nativeAdIndex_ = 0;
    std::vector<int> portraitLayout_;
    std::vector<int> landscapeLayout_;
    Value portraitCellList_ = Value::array();
    Value landscapeCellList_ = Value::array();
};
