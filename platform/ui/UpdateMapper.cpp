#include "platform/ui/UpdateMapper.h"

#include <algorithm>
#include <set>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

namespace platform {
namespace {

[[noreturn]] void updateInconsistency(const std::string& reason) {
    throw Exception("NSInternalInconsistencyException", reason);
}

}  // namespace

UpdateMapper::UpdateMapper(const std::vector<long>& oldCounts, const std::vector<long>& newCounts,
                           const UpdateBatch& batch, const std::string& noun, bool validate) {
    const long oldSections = static_cast<long>(oldCounts.size());
    const long newSections = static_cast<long>(newCounts.size());
    const std::string view = noun == "item" ? "collection view" : "table view";

    std::set<long> deleted(batch.deletedSections.begin(), batch.deletedSections.end());
    std::set<long> inserted(batch.insertedSections.begin(), batch.insertedSections.end());
    std::set<long> reloaded(batch.reloadedSections.begin(), batch.reloadedSections.end());
    std::set<long> movedFrom, movedTo;
    for (const auto& [from, to] : batch.movedSections) {
        movedFrom.insert(from);
        movedTo.insert(to);
    }

    if (validate) {
        for (long s : deleted)
            if (s < 0 || s >= oldSections)
                updateInconsistency(format("attempt to delete section %ld, but there are only %ld sections before the update", s,
                                     oldSections));
        for (long s : reloaded)
            if (s < 0 || s >= oldSections)
                updateInconsistency(format("attempt to reload section %ld, but there are only %ld sections before the update", s,
                                     oldSections));
        for (long s : inserted)
            if (s < 0 || s >= newSections)
                updateInconsistency(format("attempt to insert section %ld but there are only %ld sections after the update", s,
                                     newSections));
        long expected = oldSections - static_cast<long>(deleted.size()) + static_cast<long>(inserted.size());
        if (expected != newSections) {
            updateInconsistency(format("Invalid update: invalid number of sections.  The number of sections contained in the "
                                 "%@ after the update (%ld) must be equal to the number of sections contained in the "
                                 "%@ before the update (%ld), plus or minus the number of sections inserted or "
                                 "deleted (%ld inserted, %ld deleted).",
                                 view, newSections, view, oldSections, static_cast<long>(inserted.size()),
                                 static_cast<long>(deleted.size())));
        }
    }

    // Sections: survivors fill the new positions that nothing was inserted or moved into, in order.
    std::vector<long> survivors;
    for (long s = 0; s < oldSections; ++s)
        if (!deleted.count(s) && !movedFrom.count(s)) survivors.push_back(s);
    std::vector<long> slots;
    for (long t = 0; t < newSections; ++t)
        if (!inserted.count(t) && !movedTo.count(t)) slots.push_back(t);
    for (std::size_t i = 0; i < std::min(survivors.size(), slots.size()); ++i) sectionMap_[survivors[i]] = slots[i];
    for (const auto& [from, to] : batch.movedSections) sectionMap_[from] = to;

    // Rows of each surviving section.
    for (const auto& [s, t] : sectionMap_) {
        if (reloaded.count(s)) continue;
        long oldCount = s < oldSections ? oldCounts[static_cast<std::size_t>(s)] : 0;
        long newCount = t < newSections ? newCounts[static_cast<std::size_t>(t)] : 0;
        std::set<long> rowsDeleted, rowsReloaded, rowsMovedOut, rowsInserted, rowsMovedIn;
        for (const auto& ip : batch.deletedRows)
            if (ip.section == s) rowsDeleted.insert(ip.row);
        for (const auto& ip : batch.reloadedRows)
            if (ip.section == s) rowsReloaded.insert(ip.row);
        for (const auto& ip : batch.insertedRows)
            if (ip.section == t) rowsInserted.insert(ip.row);
        long movedOut = 0, movedIn = 0;
        for (const auto& [from, to] : batch.movedRows) {
            if (from.section == s) {
                rowsMovedOut.insert(from.row);
                ++movedOut;
            }
            if (to.section == t) {
                rowsMovedIn.insert(to.row);
                ++movedIn;
            }
        }
        if (validate) {
            for (long r : rowsDeleted)
                if (r < 0 || r >= oldCount)
                    updateInconsistency(format("attempt to delete %@ %ld from section %ld which only contains %ld %@s before the update",
                                         noun, r, s, oldCount, noun));
            for (long r : rowsReloaded)
                if (r < 0 || r >= oldCount)
                    updateInconsistency(format("attempt to delete %@ %ld from section %ld which only contains %ld %@s before the update",
                                         noun, r, s, oldCount, noun));
            for (long r : rowsInserted)
                if (r < 0 || r >= newCount)
                    updateInconsistency(format("attempt to insert %@ %ld into section %ld, but there are only %ld %@s in section %ld after the update",
                                         noun, r, t, newCount, noun, t));
            long expected = oldCount - static_cast<long>(rowsDeleted.size()) - movedOut +
                            static_cast<long>(rowsInserted.size()) + movedIn;
            if (expected != newCount) {
                updateInconsistency(format(
                    "Invalid update: invalid number of %@s in section %ld.  The number of %@s contained in an existing "
                    "section after the update (%ld) must be equal to the number of %@s contained in that section "
                    "before the update (%ld), plus or minus the number of %@s inserted or deleted from that section "
                    "(%ld inserted, %ld deleted) and plus or minus the number of %@s moved into or out of that section "
                    "(%ld moved in, %ld moved out).",
                    noun, t, noun, newCount, noun, oldCount, noun, static_cast<long>(rowsInserted.size()),
                    static_cast<long>(rowsDeleted.size()), noun, movedIn, movedOut));
            }
        }
        std::vector<long> kept;
        for (long r = 0; r < oldCount; ++r)
            if (!rowsDeleted.count(r) && !rowsMovedOut.count(r)) kept.push_back(r);
        std::vector<long> free;
        for (long r = 0; r < newCount; ++r)
            if (!rowsInserted.count(r) && !rowsMovedIn.count(r)) free.push_back(r);
        for (std::size_t i = 0; i < std::min(kept.size(), free.size()); ++i) {
            if (rowsReloaded.count(kept[i])) continue;
            rowMap_[{s, kept[i]}] = {t, free[i]};
        }
    }
    for (const auto& [from, to] : batch.movedRows)
        if (!deleted.count(from.section)) rowMap_[from] = to;
}

std::optional<IndexPath> UpdateMapper::map(const IndexPath& old) const {
    auto it = rowMap_.find(old);
    if (it == rowMap_.end()) return std::nullopt;
    return it->second;
}

std::optional<long> UpdateMapper::mapSection(long oldSection) const {
    auto it = sectionMap_.find(oldSection);
    if (it == sectionMap_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform
