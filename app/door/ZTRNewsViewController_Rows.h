#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The row model of the iPhone news door: the list after a load (feed items
// plus two placeholder records) and what each table row shows. Class
// methods only; the door keeps the list.
struct ZTRNewsViewController_Rows {
    using Value = platform::Value;

    static constexpr const char* kTitleKey = "textTitle";
    static constexpr const char* kTypeNameKey = "typeName";
    static constexpr const char* kPromoPlaceholderTitle = "ZTRN Promo Placeholder";
    static constexpr const char* kPromoTypeName = "ZTRN_promo";
    static constexpr const char* kConditionalPlaceholderTitle = "Conditional Promo Placeholder";
    static constexpr const char* kConditionalTypeName = "conditional_promo";
    static constexpr std::size_t kPromoListIndex = 2;
    static constexpr std::size_t kConditionalListIndex = 6;
    static constexpr const char* kFeatureNewsType = "feature";

    enum class RowKind { Hero, Promo, Item, Banner };

    // The door's list after a successful load: a mutable copy of the answer
    // with the live-channel placeholder at index 2 and, on the "feature"
    // door with a conditional promo, the conditional one at index 6 (after
    // the first). Short lists take a placeholder at their end. An answer
    // that is not an array counts as no items.
    static Value listWithPlaceholders(const Value& answered, const std::string& newsType, bool hasConditionalPromo);
    static Value promoPlaceholder();
    static Value conditionalPlaceholder();

    // n + 2 rows for n entries; none while the list is none.
    static long numberOfRows(const Value& list);
    // adPosition: the bottom banner's row, the entry count plus one.
    static long adPosition(const Value& list);
    // Banner first, then the promo row (the entry of typeName "ZTRN_promo"),
    // then the hero (row 0), else an item.
    static RowKind kindOfRow(const Value& list, long row);
    // The entry a row shows (row r shows entry r - 1); none for the hero, the
    // banner and rows outside the list.
    static Value itemForRow(const Value& list, long row);
    // The promo row's number; -1 when the list has no promo placeholder.
    static long promoRow(const Value& list);
    // The typeName of a row's entry; empty for none.
    static std::string typeNameForRow(const Value& list, long row);
    // The quick-view banner's position: the row, minus one past the promo row.
    static std::string bannerPositionText(const Value& list, long row);
};
