/*
 * Decides which cell a row of the news table uses, how tall it is and which style a show's topic
 * has. Cell choice and height both start from the row kind that Rows derives from the list, and
 * only item rows go on to the entry's type name. Open rows, news type, promo, screen width and the
 * quick view setting arrive in a Door value, so nothing is remembered between calls. The two paths
 * have to branch alike, because the cell picked by one is laid out in the height given by the
 * other.
 */
#include "door/ZTRNewsViewController_Cells.h"

#include <algorithm>
#include <array>

#include "common/utilities/ZTRFontUtility.h"
#include "door/ZTRNewsViewController_Rows.h"
#include "platform/text/AttributedString.h"

using platform::Value;
using Rows = ZTRNewsViewController_Rows;

namespace {

std::string newsCellsText(const Value& item, const char* key) {
    if (!item.isDictionary()) return "";
    Value value = item[key];
    const std::string* text = value.asString();
    return text ? *text : "";
}

// A missing text is a null pointer here, not an empty string, and goes to the measuring functions
// as it is.
ZTRFontUtility::AttrString newsCellsAttributed(const Value& item, const char* key) {
    if (!item.isDictionary()) return nullptr;
    return item[key].objectAs<platform::AttributedString>();
}

struct NewsCellsShowRow {
    const char* topic;
    ZTRNewsViewController_Cells::ShowStyle style;
};

// Built on the first call and kept for the program's life, so the reference stays valid.
const std::array<NewsCellsShowRow, 6>& newsCellsShowTable() {
    static const std::array<NewsCellsShowRow, 6> table{{
        {"dossary_files", {"DOSSARY FILES", 34, 45, 82, "dossaryfiles-320x143-"}},
        {"quorrel_report", {"QUORREL REPORT", 124, 9, 9, "quorrelreport-320x143-"}},
        {"ztr_night_desk", {"ZTR NIGHT DESK", 58, 72, 98, "nightdesk-320x143-"}},
        {"ztr_sun_row", {"ZTR SUN ROW", 60, 148, 215, "ztrsunrow-320x143-"}},
        {"capitol_table", {"CAPITOL TABLE", 192, 4, 4, "capitoltable-320x143-"}},
        {"verandah_hour", {"VERANDAH HOUR", 223, 165, 41, "verandahhour-320x143-"}},
    }};
    return table;
}

}  // namespace

// Only the exact text "NO" turns the label off; a missing value, a non-text one or "no" counts as
// labelled.
bool ZTRNewsViewController_Cells::isLabelled(const Value& item) { return newsCellsText(item, "hasLabel") != "NO"; }

bool ZTRNewsViewController_Cells::isOpen(const Door& door, long row) {
    return std::find(door.openRows.begin(), door.openRows.end(), row) != door.openRows.end();
}

ZTRNewsViewController_Cells::CellChoice ZTRNewsViewController_Cells::cellForRow(const Value& list, long row,
                                                                                const Door& door) {
    switch (Rows::kindOfRow(list, row)) {
    case Rows::RowKind::Hero:
        return CellChoice(kHeaderCell);
    case Rows::RowKind::Banner:
        return CellChoice(kAdCell);
    case Rows::RowKind::Promo:
        // The feature door keeps its live cell even when a conditional promo is present. Elsewhere
        // the conditional promo wins, and without one the live cell only fills a row of
        // kNoPromoRowHeight.
        if (door.newsType == Rows::kFeatureNewsType) return CellChoice(kLivestreamPromoCell, true);
        return CellChoice(door.hasConditionalPromo ? kConditionalPromoCell : kLivestreamPromoCell);
    case Rows::RowKind::Item:
        break;
    }
    Value item = Rows::itemForRow(list, row);
    std::string typeName = newsCellsText(item, Rows::kTypeNameKey);
    bool labelled = isLabelled(item);
    if (typeName == Rows::kConditionalTypeName) return CellChoice(kConditionalPromoCell, false, false, true);
    if (typeName == kShowType) return CellChoice(kShowCell, false, false, true);
    if (typeName == kGalleryType) return CellChoice(labelled ? kPhotoLabelCell : kPhotoCell, false, true, true);
    if (typeName == kVideoType) return CellChoice(labelled ? kVideoLabelCell : kVideoCell, false, true, true);
    // The fallback for articles and also for an empty or unknown type, so a new kind of item still
    // gets a cell.
    return CellChoice(labelled ? kArticleLabelCell : kArticleCell, false, true, true);
}

// Widths are matched exactly: 414 gives 310 and 375 gives 281, while anything else, 390 as well as
// 320, gives 240.
double ZTRNewsViewController_Cells::heroHeight(double screenWidth) {
    if (screenWidth == 414) return 310;
    if (screenWidth == 375) return 281;
    return 240;
}

// The height an open row adds besides its title and teaser. Only video depends on the screen
// width: labelled at 375 it adds 417, unlabelled 385. Types other than video and gallery count as
// articles.
double ZTRNewsViewController_Cells::openExtra(const std::string& typeName, bool labelled, double screenWidth) {
    if (typeName == kVideoType) {
        if (screenWidth == 414) return labelled ? 445 : 405;
        if (screenWidth == 375) return labelled ? 417 : 385;
        return labelled ? 387 : 355;
    }
    if (typeName == kGalleryType) return labelled ? 399 : 383;
    return labelled ? 190 : 163;
}

double ZTRNewsViewController_Cells::itemHeight(unsigned long titleLines, double quickViewHeight,
                                               const std::string& typeName, bool labelled, bool open,
                                               bool quickViewOn, double screenWidth) {
    double titleHeight = static_cast<double>(titleLines) * kTitleLineHeight;
    // With quick views switched off, a row still listed as open gets its closed height.
    if (!open || !quickViewOn) return titleHeight + (labelled ? kClosedLabelledExtra : kClosedExtra);
    // An open labelled article with two title lines and a teaser of 60 comes to two line heights +
    // 60 + 190.
    return titleHeight + quickViewHeight + openExtra(typeName, labelled, screenWidth);
}

double ZTRNewsViewController_Cells::heightForRow(const Value& list, long row, const Door& door) {
    Rows::RowKind kind = Rows::kindOfRow(list, row);
    if (kind == Rows::RowKind::Banner) return kBannerRowHeight;
    if (kind == Rows::RowKind::Promo) {
        // Mirrors the promo branch in cellForRow: the row collapses to kNoPromoRowHeight only when
        // neither the feature door nor a conditional promo fills it.
        if (door.newsType == Rows::kFeatureNewsType || door.hasConditionalPromo) return kPromoRowHeight;
        return kNoPromoRowHeight;
    }
    if (kind == Rows::RowKind::Hero) return heroHeight(door.screenWidth);
    Value item = Rows::itemForRow(list, row);
    std::string typeName = newsCellsText(item, Rows::kTypeNameKey);
    if (typeName == Rows::kConditionalTypeName) return kPromoRowHeight;
    if (typeName == kShowType) return kShowRowHeight;
    bool open = isOpen(door, row);
    // The teaser is measured only when it shows.
    double quickViewHeight =
        open && door.quickViewOn ? ZTRFontUtility::viewLines(newsCellsAttributed(item, "quickView")) : 0;
    return itemHeight(ZTRFontUtility::textLines(newsCellsAttributed(item, "title")), quickViewHeight, typeName,
                      isLabelled(item), open, door.quickViewOn, door.screenWidth);
}

std::optional<ZTRNewsViewController_Cells::ShowStyle> ZTRNewsViewController_Cells::showStyleForTopic(
    const std::string& topic) {
    // The match is exact and case-sensitive: "capitol_table" finds its row, "Capitol_Table" does
    // not. An unlisted topic has no style, and the caller has to handle that.
    for (const auto& row : newsCellsShowTable())
        if (topic == row.topic) return row.style;
    return std::nullopt;
}
