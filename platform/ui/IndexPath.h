#pragma once

#include <compare>
#include <string>

namespace platform {

// A row (or item) in a section (the platform's NSIndexPath of two indexes).
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath indexPathForRow(long row, long section) { return {section, row}; }
    static IndexPath indexPathForItem(long item, long section) { return {section, item}; }
    long item() const { return row; }
    std::string description() const {
        return "<NSIndexPath> {length = 2, path = " + std::to_string(section) + " - " + std::to_string(row) + "}";
    }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace platform
