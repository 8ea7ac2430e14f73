/*
 * Maps the door's list to table rows by arithmetic on the entry count, with no state of its own.
 * listWithPlaceholders builds the list once per load, and the other queries must then all get that
 * same list, or their row numbers disagree. Ten feed items with both placeholders make 12 entries
 * and 14 rows: hero 0, live promo 3, conditional promo 7, banner 13.
 */
#include "door/ZTRNewsViewController_Rows.h"

#include <algorithm>

using platform::Value;

namespace {

Value newsRowsPlaceholder(const char* title, const char* typeName) {
    return Value::dictionary({{ZTRNewsViewController_Rows::kTitleKey, Value(title)},
                              {ZTRNewsViewController_Rows::kTypeNameKey, Value(typeName)}});
}

std::size_t newsRowsEntryCount(const Value& list) { return list.isArray() ? list.count() : 0; }

}  // namespace

Value ZTRNewsViewController_Rows::promoPlaceholder() { return newsRowsPlaceholder(kPromoPlaceholderTitle, kPromoTypeName); }

Value ZTRNewsViewController_Rows::conditionalPlaceholder() {
    return newsRowsPlaceholder(kConditionalPlaceholderTitle, kConditionalTypeName);
}

Value ZTRNewsViewController_Rows::listWithPlaceholders(const Value& answered, const std::string& newsType,
                                                       bool hasConditionalPromo) {
    // Copied so that the inserts leave the caller's answer unchanged.
    Value list = answered.isArray() ? answered.mutableCopy() : Value::array();
    // The live promo goes in first because the conditional index counts it. With four feed items
    // it lands at 2, and the conditional one then goes to min(6, 5) = 5, the end.
    list.insert(std::min(kPromoListIndex, list.count()), promoPlaceholder());
    if (newsType == kFeatureNewsType && hasConditionalPromo)
        list.insert(std::min(kConditionalListIndex, list.count()), conditionalPlaceholder());
    return list;
}

long ZTRNewsViewController_Rows::numberOfRows(const Value& list) {
    // No array means no rows at all, while an empty array still gives two, the hero and the
    // banner.
    if (!list.isArray()) return 0;
    return static_cast<long>(list.count()) + 2;
}

long ZTRNewsViewController_Rows::adPosition(const Value& list) {
    return static_cast<long>(newsRowsEntryCount(list)) + 1;
}

Value ZTRNewsViewController_Rows::itemForRow(const Value& list, long row) {
    // The range is checked while row is still signed; a row of 0 or less would wrap to a huge
    // index in the cast.
    if (row < 1 || row > static_cast<long>(newsRowsEntryCount(list))) return Value();
    return list.at(static_cast<std::size_t>(row - 1));
}

std::string ZTRNewsViewController_Rows::typeNameForRow(const Value& list, long row) {
    Value item = itemForRow(list, row);
    if (!item.isDictionary()) return "";
    // Held in a local because asString returns a pointer, which must stay valid until the text is
    // copied.
    Value value = item[kTypeNameKey];
    const std::string* typeName = value.asString();
    return typeName ? *typeName : "";
}

long ZTRNewsViewController_Rows::promoRow(const Value& list) {
    long count = static_cast<long>(newsRowsEntryCount(list));
    for (long row = 1; row <= count; ++row)
        if (typeNameForRow(list, row) == kPromoTypeName) return row;
    return -1;
}

ZTRNewsViewController_Rows::RowKind ZTRNewsViewController_Rows::kindOfRow(const Value& list, long row) {
    if (row == adPosition(list)) return RowKind::Banner;
    // The conditional placeholder has a different typeName, so its row comes out as Item.
    if (typeNameForRow(list, row) == kPromoTypeName) return RowKind::Promo;
    if (row == 0) return RowKind::Hero;
    return RowKind::Item;
}

std::string ZTRNewsViewController_Rows::bannerPositionText(const Value& list, long row) {
    long promo = promoRow(list);
    // With the promo in row 3, row 2 gives "2" and row 5 gives "4". The conditional promo's row is
    // not subtracted.
    return std::to_string(promo >= 0 && row > promo ? row - 1 : row);
}
