/*
 * Turns row formats into flat cell records, one pass for each orientation. A pass walks its format
 * through fillRow, which takes stories from shared cursors and appends records by the insert
 * methods. A row type is saved only when its records stay in the cell list, so the two lists
 * remain in step and cells can be counted off by row: saved types 0, 2, 9 stand for 1 + 2 + 3
 * cells. Rows that run short of stories are dropped and the walk goes on with the next type.
 */
#include "door_ipad/ZTRNewsDoorDataSource.h"

#include "platform/foundation/Log.h"

using platform::Value;

namespace {

std::string newsDoorCellId(std::string_view prefix, bool isPortraite) {
    std::string cellId(prefix);
    cellId += isPortraite ? "P" : "L";
    return cellId;
}

// Drops the records a row appended before it failed.
void newsDoorTruncateCells(const Value& cellList, std::size_t count) {
    while (cellList.count() > count) cellList.removeAt(cellList.count() - 1);
}

}  // namespace

// For other input list_ stays none, which is what isMissing tests.
ZTRNewsDoorDataSource::StoryList::StoryList(Value list) {
    if (list.isArray()) list_ = std::move(list);
}

std::size_t ZTRNewsDoorDataSource::StoryList::remaining() const {
    return isMissing() ? 0 : list_.count() - next_;
}

// Does no range check itself; insertNewsFeedCells compares remaining() with the whole count before
// its first call.
Value ZTRNewsDoorDataSource::StoryList::takeFront() { return list_.at(next_++); }

// The cell arrays are emptied in place and not replaced. The passes append only, so without this
// step a reload would add to the old rows.
void ZTRNewsDoorDataSource::resetDataSource() {
    AdIndexForPortrait_ = 0;
    AdIndexForLandscape_ = 0;
    nativeAdIndex_ = 0;
    portraitLayout_.clear();
    landscapeLayout_.clear();
    portraitCellList_.arrayRef().clear();
    landscapeCellList_.arrayRef().clear();
}

void ZTRNewsDoorDataSource::addDataWithMainFeeds(const Value& mainFeeds, const Value& editorialFeeds,
                                                 const std::vector<int>& portraitLayout,
                                                 const std::vector<int>& landscapeLayout) {
    // Tested before the reset, so a main list that is not an array leaves the earlier content
    // standing.
    if (!mainFeeds.isArray()) return;
    resetDataSource();
    // The passes share no cursor, so a story can appear in both orientations. The native-ad
    // counter does run across them: one row of type 7 in each format brings it to 4.
    addDataWithMainFeeds(mainFeeds, editorialFeeds, portraitLayout, portraitLayout_, portraitCellList_, true);
    addDataWithMainFeeds(mainFeeds, editorialFeeds, landscapeLayout, landscapeLayout_, landscapeCellList_, false);
    ZTR_LOG(DEBUG, "row count: %tu, %tu", portraitLayout_.size(), landscapeLayout_.size());
}

void ZTRNewsDoorDataSource::addDataWithMainFeeds(const Value& mainFeeds, const Value& editorialFeeds,
                                                 const std::vector<int>& sourceLayout, std::vector<int>& savedLayout,
                                                 const Value& cellList, bool isPortraite) {
    // Fresh cursors: each pass sees the whole feed.
    StoryList main(mainFeeds);
    StoryList editorial(editorialFeeds);
    for (int rowType : sourceLayout) fillRow(rowType, main, editorial, savedLayout, cellList, isPortraite);
}

// Appends a row's records first and settles afterwards whether the row counts. Main and editorial
// cursors move on from row to row, so the order of the format decides which story lands where.
bool ZTRNewsDoorDataSource::fillRow(int rowType, StoryList& main, StoryList& editorial, std::vector<int>& savedLayout,
                                    const Value& cellList, bool isPortraite) {
    // The mark to which a failed row is cut back.
    const std::size_t cellsBefore = cellList.count();
    bool filled = false;
    switch (rowType) {
        case kRowHero:
            filled = insertNewsFeedCells(cellList, main, kHeroCellPrefix, 1, isPortraite);
            break;
        case kRowTwoMedium:
            filled = insertNewsFeedCells(cellList, main, kMediumCellPrefix, 2, isPortraite);
            break;
        case kRowTwoSmall:
            filled = insertNewsFeedCells(cellList, main, kSmallCellPrefix, 2, isPortraite);
            break;
        case kRowThreeSmall:
            filled = insertNewsFeedCells(cellList, main, kSmallCellPrefix, 3, isPortraite);
            break;
        case kRowRestInTwos:
        case kRowRestInThrees: {
            // The rest rows are saved as the plain rows they expand to, so types 3 and 11 do not
            // reach savedLayout from here. Seven stories left in threes give two rows of type 10
            // and leave one story for later rows. The result is true even if no row fitted.
            const int perRow = rowType == kRowRestInTwos ? kRowTwoSmall : kRowThreeSmall;
            const std::size_t count = rowType == kRowRestInTwos ? 2 : 3;
            while (main.remaining() >= count) fillRow(perRow, main, editorial, savedLayout, cellList, isPortraite);
            return true;
        }
        case kRowAdThenSmall:
            // The ad's number stays taken even when the row is dropped.
            insertAdCell(cellList, isPortraite);
            filled = insertNewsFeedCells(cellList, main, kSmallCellPrefix, 1, isPortraite);
            break;
        case kRowSmallThenAd:
        case kRowTwoSmallThenAd:
            // The stories come first here, so a row that fails uses up no ad number, unlike type
            // 4.
            filled = insertNewsFeedCells(cellList, main, kSmallCellPrefix, rowType == kRowSmallThenAd ? 1 : 2,
                                         isPortraite);
            if (filled) insertAdCell(cellList, isPortraite);
            break;
        case kRowTwoEditorial:
            filled = insertNewsFeedCells(cellList, editorial, kEditorialCellPrefix, 2, isPortraite);
            break;
        case kRowThreeEditorial:
            filled = insertNewsFeedCells(cellList, editorial, kEditorialCellPrefix, 3, isPortraite);
            break;
        case kRowTwoNativeAds:
            insertNativeAdCell(cellList);
            insertNativeAdCell(cellList);
            filled = true;
            break;
        // The && chain stops at the first shortage. With two stories left, the hero and medium
        // records are appended, the small one fails, both records are cut off again and the cursor
        // stands at the end.
        case kRowLandscapeHeroGroup:
            // Stories a failed group took are not given back.
            filled = insertNewsFeedCells(cellList, main, kHeroCellPrefix, 1, isPortraite) &&
                     insertNewsFeedCells(cellList, main, kMediumCellPrefix, 1, isPortraite) &&
                     insertNewsFeedCells(cellList, main, kSmallCellPrefix, 1, isPortraite);
            break;
        case kRowLivePromo:
            insertZTRNPromoCell(cellList, isPortraite);
            filled = true;
            break;
        case kRowConditionalPromo:
            insertConditionalPromoCell(cellList, isPortraite);
            filled = true;
            break;
        // A type outside the table is skipped without a trace; nothing was appended, so there is
        // nothing to cut back.
        default:
            return false;
    }
    if (!filled) {
        // Removes, for example, the ad record that type 4 appended before its story was found
        // missing.
        newsDoorTruncateCells(cellList, cellsBefore);
        return false;
    }
    savedLayout.push_back(rowType);
    return true;
}

// Checks the full count before taking anything, so a shortage leaves the cursor and the cell list
// as they were. The story goes into the record under its own key beside the cell id, which is the
// same for the whole group.
bool ZTRNewsDoorDataSource::insertNewsFeedCells(const Value& cellList, StoryList& dataSource, std::string_view cellId,
                                                std::size_t count, bool isPortraite) {
    if (dataSource.isMissing() || dataSource.remaining() < count) return false;
    const std::string fullId = newsDoorCellId(cellId, isPortraite);
    for (std::size_t i = 0; i < count; ++i)
        cellList.push(Value::dictionary({{kCellIdKey, Value(fullId)}, {kNewsDataKey, dataSource.takeFront()}}));
    return true;
}

void ZTRNewsDoorDataSource::insertAdCell(const Value& cellList, bool isPortraite) {
    // Each orientation numbers its ads separately, and the counter advances before it is stored,
    // so after a reset the first ad in either list is 1.
    int& counter = isPortraite ? AdIndexForPortrait_ : AdIndexForLandscape_;
    ++counter;
    cellList.push(Value::dictionary(
        {{kCellIdKey, Value(newsDoorCellId(kAdCellPrefix, isPortraite))}, {kAdPositionIndexKey, Value(counter)}}));
}

// The record carries just the id: the counter's value is not stored in it, and the id has no
// orientation suffix.
void ZTRNewsDoorDataSource::insertNativeAdCell(const Value& cellList) {
    ++nativeAdIndex_;
    cellList.push(Value::dictionary({{kCellIdKey, Value(kNativeAdCellId)}}));
}

// Takes no story and has no way to fail, which is why fillRow marks such a row as filled without a
// test. The same holds for the conditional promo below.
void ZTRNewsDoorDataSource::insertZTRNPromoCell(const Value& cellList, bool isPortraite) {
    cellList.push(Value::dictionary({{kCellIdKey, Value(newsDoorCellId(kLivePromoCellPrefix, isPortraite))}}));
}

void ZTRNewsDoorDataSource::insertConditionalPromoCell(const Value& cellList, bool isPortraite) {
    cellList.push(
        Value::dictionary({{kCellIdKey, Value(newsDoorCellId(kConditionalPromoCellPrefix, isPortraite))}}));
}
