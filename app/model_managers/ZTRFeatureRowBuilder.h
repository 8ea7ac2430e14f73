#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/foundation/Value.h"

// The rows of the news doors: the list-item display dictionary that the
// feature, topic and business sub-topic managers fill from one feed item,
// each in its own variant, and the iPhone merge of editorial picks.
struct ZTRFeatureRowBuilder {
    using Value = platform::Value;

    enum class Door { Feature, Topic, SubTopic };
    // How many items ahead a loop over a long feed asks for the next item's
    // memory (platform::prefetchListItem): about the time one row takes.
    static constexpr std::size_t kItemsAhead = 2;

    // Fills an iPhone row (title in HelveticaNeue-Thin 29, subtitle in
    // HelveticaNeue 13, photo lists with ad placeholders). A malformed item
    // raises platform::Exception.
    static void fillPhoneRow(const Value& row, const Value& item, Door door);
    // Fills an iPad row (plain title, four image crops, subtitle in
    // HelveticaNeue 14). A malformed item never raises: the row keeps what
    // was written and gets the empty text under the eight guarded keys.
    static void fillPadRow(const Value& row, const Value& item, Door door);

    // The photos of a gallery's quick view with "Ad Goes Here" before every
    // eighth photo, or after the last when there are eight or fewer.
    static Value photosWithAdPlaceholders(const Value& photoItems);
    // The small image path of every photo, value or empty text.
    static Value photoPaths(const Value& photoItems);

    // Builds the iPhone list: every main item in feed order, each editorial
    // item inserted at its position into the list as it stands (one position
    // per editorial item; items past the last position are built and dropped).
    // An editorial of node "editorial" gets the label "  %@  " and no
    // "hasLabel"; every other row gets "hasLabel" = "NO". A position past the
    // end of the list raises.
    // `fill` is the manager's fillNodes(row, data, index); `laterRows` is
    // room for the rows the caller appends afterwards.
    using Fill = std::function<void(const Value& row, const Value& data, std::size_t index)>;
    static Value mergedPhoneList(const Value& main, const Value& editorial, const std::vector<std::size_t>& positions,
                                 const Fill& fill, std::size_t laterRows = 0);

    // The keys the iPad per-row guard blanks.
    static const std::vector<const char*>& padGuardedKeys();
};
