#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace platform {

// One batch of row (item) and section changes, in the platform's index
// conventions: deletions and reloads name positions before the batch,
// insertions positions after it, moves one of each.
struct UpdateBatch {
    std::vector<IndexPath> insertedRows;
    std::vector<IndexPath> deletedRows;
    std::vector<IndexPath> reloadedRows;
    std::vector<std::pair<IndexPath, IndexPath>> movedRows;
    std::vector<long> insertedSections;
    std::vector<long> deletedSections;
    std::vector<long> reloadedSections;
    std::vector<std::pair<long, long>> movedSections;
    bool empty() const {
        return insertedRows.empty() && deletedRows.empty() && reloadedRows.empty() && movedRows.empty() &&
               insertedSections.empty() && deletedSections.empty() && reloadedSections.empty() &&
               movedSections.empty();
    }
};

// Checks a batch against the counts before and after it, as the platform's
// table and collection views do, and maps old positions to new ones.
// An inconsistent batch raises NSInternalInconsistencyException with the
// platform's message ("Invalid update: invalid number of rows in section ...").
class UpdateMapper {
public:
    // `noun` is "row" for tables and "item" for collections.
    UpdateMapper(const std::vector<long>& oldCounts, const std::vector<long>& newCounts, const UpdateBatch& batch,
                 const std::string& noun = "row", bool validate = true);

    // Where an old row is after the batch; nothing when it was deleted or reloaded.
    std::optional<IndexPath> map(const IndexPath& old) const;
    std::optional<long> mapSection(long oldSection) const;

private:
    std::map<long, long> sectionMap_;                 // old section -> new section (kept or moved)
    std::map<IndexPath, IndexPath> rowMap_;           // old row -> new row
};

}  // namespace platform
