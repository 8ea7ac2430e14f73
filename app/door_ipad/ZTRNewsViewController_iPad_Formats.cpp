/*
 * Turns a news type, a door type and the presence of a promo into two lists of row formats, and
 * has the data source lay out a feed by them. The types select one of three constant tables, whose
 * lists are copied before a promo row is inserted, so the tables stay the same for every later
 * load. A feed is checked before the data source is reset, which keeps the present rows when a
 * load brings nothing usable.
 */
#include "door_ipad/ZTRNewsViewController_iPad_Formats.h"

#include <algorithm>

#include "door_ipad/ZTRNewsDoorDataSource.h"

using platform::Value;
using IpadDoorFormats = ZTRNewsViewController_iPad_Formats;

namespace {

// The promo index is kept per orientation because the two lists differ in length and order. It
// counts positions in the list before the insertion.
struct IpadDoorFormatTable {
    std::vector<int> portrait;
    std::vector<int> landscape;
    std::size_t promoPortraitIndex;
    std::size_t promoLandscapeIndex;
};

// The tables are built on first use and live as long as the program, so returning a reference is
// sound. A new kind without its own case would get the last table.
const IpadDoorFormatTable& ipadDoorFormatTable(IpadDoorFormats::Kind kind) {
    // Only the feature door has the live-channel promo row (13).
    static const IpadDoorFormatTable feature{{0, 1, 13, 5, 2, 7, 6, 2, 2, 2, 6, 2, 4, 2, 6, 3},
                                             {8, 13, 9, 10, 7, 12, 10, 9, 10, 12, 11},
                                             7,
                                             6};
    static const IpadDoorFormatTable section{{0, 1, 5, 2, 7, 2, 2, 4, 2, 5, 3}, {8, 9, 10, 7, 10, 9, 11}, 1, 1};
    static const IpadDoorFormatTable other{
        {0, 1, 5, 2, 7, 6, 2, 4, 2, 6, 2, 5, 2, 6, 3}, {8, 9, 10, 7, 12, 10, 9, 10, 12, 11}, 1, 1};
    switch (kind) {
        case IpadDoorFormats::Kind::Feature: return feature;
        case IpadDoorFormats::Kind::Section: return section;
        case IpadDoorFormats::Kind::Other: break;
    }
    return other;
}

// An index beyond the end is lowered to the size and so appends. In the feature portrait list,
// index 7 puts the promo between the 6 and the 2 that follows it.
void ipadDoorInsertPromoRow(std::vector<int>& format, std::size_t index) {
    format.insert(format.begin() + static_cast<std::ptrdiff_t>(std::min(index, format.size())),
                  ZTRNewsDoorDataSource::kRowConditionalPromo);
}

}  // namespace

// Comparisons are case-sensitive, so a door type of "Crime" is not a section door.
IpadDoorFormats::Kind ZTRNewsViewController_iPad_Formats::kindOf(const std::string& newsType, const std::string& doorType) {
    if (newsType == "feature") return Kind::Feature;
    if (doorType == "crime" || doorType.find("Tallybook-") != std::string::npos) return Kind::Section;
    return Kind::Other;
}

IpadDoorFormats::Formats ZTRNewsViewController_iPad_Formats::formatsFor(const std::string& newsType,
                                                                const std::string& doorType, bool hasConditionalPromo) {
    const IpadDoorFormatTable& table = ipadDoorFormatTable(kindOf(newsType, doorType));
    Formats result{table.portrait, table.landscape};
    if (hasConditionalPromo) {
        ipadDoorInsertPromoRow(result.portrait, table.promoPortraitIndex);
        ipadDoorInsertPromoRow(result.landscape, table.promoLandscapeIndex);
    }
    return result;
}

bool ZTRNewsViewController_iPad_Formats::setNewsDoorLayoutFormat(ZTRNewsDoorDataSource& dataSource,
                                                                 const Value& feedResult, const std::string& newsType,
                                                                 const std::string& doorType,
                                                                 bool hasConditionalPromo) {
    if (!feedResult.isDictionary()) return false;
    Value main = feedResult["main"];
    if (!main.isArray() || main.count() == 0) return false;
    // The reset has to come after both checks, or a failed load would empty the door.
    dataSource.resetDataSource();
    Formats formats = formatsFor(newsType, doorType, hasConditionalPromo);
    // Only the main list is checked; the editorial entry is passed on as it came, even when
    // absent.
    dataSource.addDataWithMainFeeds(main, feedResult["editorial"], formats.portrait, formats.landscape);
    return true;
}
