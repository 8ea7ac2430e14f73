// The bookmark operations of ZTRUser: each bookmarked item's display
// dictionary in a file of its own under Documents/BookmarkFolder, named by
// its slug, and the index of summaries in the file "BookmarkArray".
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/utilities/UIAlertController_ZTRNews.h"
#include "main/ZTRBookmarkCoding.h"
#include "main/ZTRBookmarkFiles.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "settings/ZTRSettings.h"

using platform::Value;

namespace {

std::shared_ptr<ZTRBookmarkFiles> bookmarkFiles() { return ZTRBookmarkFiles::shared(); }

void bookmarkAlert(const char* message) { UIAlertController_ZTRNews::showOnTopScreen("Error Message", message, "OK"); }

std::string bookmarkFolder() { return platform::files::join(platform::Sandbox::documents(), ZTRUser::kBookmarkFolder); }

std::string bookmarkIndexPath() { return platform::files::join(bookmarkFolder(), ZTRUser::kBookmarkIndexFile); }

// Where an unreadable index is kept; never the name of a bookmarked item.
constexpr std::string_view kBookmarkSetAside = ".unreadable";
// The folder, beside the index and under its name, where a new copy of a
// bookmarked item waits under the item's own name until the index holds
// its summary: a waiting copy fits wherever the item's own file does.
constexpr std::string_view kBookmarkWaitingFolder = ".saving";
// Earlier versions kept a waiting copy beside the index as
// "BookmarkArray.saving-<slug>"; such copies are still finished or dropped.
constexpr std::string_view kBookmarkLegacyWaiting = ".saving-";
// The longest name of a file (NAME_MAX on Linux).
constexpr std::size_t kBookmarkNameMax = 255;

// The index and the store's own files beside it ("BookmarkArray.*").
bool bookmarkIsIndexName(std::string_view name) {
    std::string_view index = ZTRUser::kBookmarkIndexFile;
    return name.substr(0, index.size()) == index && (name.size() == index.size() || name[index.size()] == '.');
}

// Whether a slug may name an item's file: one plain path component, none
// of the store's own names (removing that bookmark would remove them all)
// and none that the atomic writes take for a temporary of theirs (a later
// write would sweep it away). Hidden names are items like any other.
bool bookmarkIsItemName(std::string_view name) {
    return platform::files::isPlainPathComponent(name) && !bookmarkIsIndexName(name) &&
           !platform::files::isAtomicWriteTemporary(name);
}

// The item's file; nothing for a slug that names none.
std::optional<std::string> bookmarkItemPath(const std::string& slug) {
    if (!bookmarkIsItemName(slug)) return std::nullopt;
    return platform::files::join(bookmarkFolder(), slug);
}

std::string bookmarkWaitingFolder() { return bookmarkIndexPath() + std::string(kBookmarkWaitingFolder); }

std::string bookmarkWaitingPath(const std::string& slug) {
    return platform::files::join(bookmarkWaitingFolder(), slug);
}

std::string bookmarkLegacyPrefix() {
    return std::string(ZTRUser::kBookmarkIndexFile) + std::string(kBookmarkLegacyWaiting);
}

// An earlier version's waiting copy of the slug; nothing where that name
// would be too long to be a file, since then there is none.
std::optional<std::string> bookmarkLegacyWaitingPath(const std::string& slug) {
    std::string name = bookmarkLegacyPrefix() + slug;
    if (name.size() > kBookmarkNameMax) return std::nullopt;
    return platform::files::join(bookmarkFolder(), name);
}

// The slug of an earlier version's waiting copy.
std::optional<std::string> bookmarkLegacyWaitingSlug(std::string_view name) {
    std::string prefix = bookmarkLegacyPrefix();
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    return std::string(name.substr(prefix.size()));
}

bool bookmarkNamesFile(const Value& summary) {
    const std::string* slug = summary.isDictionary() ? summary["slug"].asString() : nullptr;
    return slug && bookmarkIsItemName(*slug);
}

bool bookmarkWritable() { return ZTRUser::sharedUser()->bookmarksWritable(); }

std::optional<std::string> bookmarkArchive(const Value& value) {
    return platform::archive::archive(ZTRBookmarkCoding::encode(value));
}

bool bookmarkWrite(const std::string& path, const Value& value) {
    auto bytes = bookmarkArchive(value);
    return bytes && bookmarkFiles()->write(path, *bytes);
}

Value bookmarkDecode(const std::string& bytes) {
    platform::ErrorPtr error;
    Value value = platform::archive::unarchive(bytes, &error);
    if (error) return {};
    return ZTRBookmarkCoding::decode(value);
}

Value bookmarkRead(const std::string& path) {
    auto contents = bookmarkFiles()->read(path);
    return contents.bytes ? bookmarkDecode(*contents.bytes) : Value();
}

// The first summary with the slug, or -1.
long bookmarkIndexOf(const Value& bookmarks, const std::string& slug) {
    if (!bookmarks.isArray()) return -1;
    const auto& summaries = bookmarks.arrayRef();
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        if (summaries[i].isDictionary() && summaries[i]["slug"] == Value(slug)) return static_cast<long>(i);
    }
    return -1;
}

void bookmarkTrack(const char* action, const Value& trackingContext) {
    platform::MarketingAnalyticsKit::shared()->trackAction(action, trackingContext);
}

// The shared user's index as a list that can take a new summary.
Value bookmarkIndex() {
    auto user = ZTRUser::sharedUser();
    if (!user->bookmarks().isArray()) user->setBookmarks(Value::array());
    return user->bookmarks();
}

bool bookmarkWriteIndex(const Value& bookmarks) {
    if (bookmarkWritable() && bookmarkWrite(bookmarkIndexPath(), bookmarks)) return true;
    bookmarkAlert("writeToFile failed");
    return false;
}

// Drops the new copies of the slug still waiting, of this version and of
// earlier ones; false when one may still be there.
bool bookmarkDropWaiting(const std::string& slug) {
    auto files = bookmarkFiles();
    auto legacy = bookmarkLegacyWaitingPath(slug);
    return files->remove(bookmarkWaitingPath(slug)) && (!legacy || files->remove(*legacy));
}

// Writes the item's copy and its summary into the index; false after an
// alert, with the list and the stored copies as they were. The new copy
// waits beside the stored one until the index holds its summary, then
// takes its place. A waiting copy of an earlier save of the slug goes
// before anything is written: once the index names the slug, a load would
// take it for the copy of this save. Cut short before the index is
// written, the next load drops the waiting copy, or finishes it when the
// index already named the slug; cut short after, it finishes the save.
bool bookmarkStore(const std::string& slug, const Value& content, const Value& summary) {
    auto path = bookmarkItemPath(slug);
    auto bytes = bookmarkArchive(content);
    auto files = bookmarkFiles();
    std::string waiting = bookmarkWaitingPath(slug);
    auto legacy = bookmarkLegacyWaitingPath(slug);
    if (!bookmarkWritable() || !path || slug.size() > platform::files::kAtomicWriteNameMax || !bytes ||
        !files->createFolder(bookmarkFolder()) || !files->createFolder(bookmarkWaitingFolder()) ||
        (legacy && !files->remove(*legacy)) || !files->write(waiting, *bytes)) {
        bookmarkAlert("writeToFile failed");
        return false;
    }
    Value index = bookmarkIndex();
    long position = bookmarkIndexOf(index, slug);
    Value previous = position < 0 ? Value() : index[static_cast<std::size_t>(position)];
    auto setEntry = [&](const Value& entry) {
        if (position >= 0) index.arrayRef()[static_cast<std::size_t>(position)] = entry;
        else if (entry.isNone()) index.removeAt(index.count() - 1);
        else index.push(entry);
    };
    setEntry(summary);
    if (!bookmarkWriteIndex(index)) {
        setEntry(previous);
        // Left behind, it goes at the next load, or the next save of the slug writes over it.
        files->remove(waiting);
        return false;
    }
    if (files->rename(waiting, *path)) return true;
    // The index must not name a copy that is not in its place: it goes back
    // to the one stored, so that the list opens what it shows.
    setEntry(previous);
    if (bookmarkWrite(bookmarkIndexPath(), index)) {
        files->remove(waiting);
    } else {
        // The index names the new copy, which the next load puts in its place.
        setEntry(summary);
        ZTR_LOG(ERROR, "The new bookmark copy waits for the next start: %@", waiting);
    }
    bookmarkAlert("writeToFile failed");
    return false;
}

// Keeps the bytes of an unreadable index beside it, never over an earlier
// one; a copy kept by a start cut short is not kept twice.
bool bookmarkKeepAside(const std::string& bytes, const std::vector<std::string>& names) {
    auto files = bookmarkFiles();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string name = std::string(ZTRUser::kBookmarkIndexFile) + std::string(kBookmarkSetAside);
        if (attempt > 1) name += "-" + std::to_string(attempt);
        std::string aside = platform::files::join(bookmarkFolder(), name);
        if (std::binary_search(names.begin(), names.end(), name)) {
            if (files->read(aside).bytes == bytes) return true;
            continue;
        }
        if (!files->write(aside, bytes)) break;
        ZTR_LOG(WARNING, "The bookmark index cannot be read; kept as %@", aside);
        return true;
    }
    ZTR_LOG(ERROR, "The unreadable bookmark index could not be kept aside: %@", bookmarkIndexPath());
    return false;
}

// The summaries of the item files that read, oldest file first: the order
// in which they were saved. Nothing when a file could not be read: an
// index without it would have it removed as a copy that no entry names.
std::optional<Value> bookmarkRebuiltIndex(const std::vector<std::string>& names) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> files;
    for (const std::string& name : names) {
        if (!bookmarkIsItemName(name)) continue;
        std::error_code error;
        auto written = std::filesystem::last_write_time(platform::files::join(bookmarkFolder(), name), error);
        if (!error) files.emplace_back(written, name);
        else if (error != std::errc::no_such_file_or_directory) return std::nullopt;
    }
    std::sort(files.begin(), files.end());
    Value index = Value::array();
    for (const auto& [written, name] : files) {
        auto contents = bookmarkFiles()->read(platform::files::join(bookmarkFolder(), name));
        if (!contents.bytes && !contents.missing) return std::nullopt;
        Value content = contents.bytes ? bookmarkDecode(*contents.bytes) : Value();
        if (content.isDictionary()) index.push(ZTRUser::bookmarkSummary(name, content));
    }
    return index;
}

// A waiting copy found by a load.
struct BookmarkWaiting {
    std::string slug;
    std::string path;
};

// The waiting copies in the listings, each slug once: this version's copy
// before an earlier version's, which then goes.
std::vector<BookmarkWaiting> bookmarkWaitingCopies(const std::vector<std::string>& names,
                                                   const std::vector<std::string>& waitingNames,
                                                   std::vector<std::string>& drops) {
    std::vector<BookmarkWaiting> found;
    std::unordered_set<std::string> slugs;
    for (const std::string& name : waitingNames) {
        // A write's temporary there is swept by the next write.
        if (platform::files::isAtomicWriteTemporary(name)) continue;
        found.push_back({name, platform::files::join(bookmarkWaitingFolder(), name)});
        slugs.insert(name);
    }
    for (const std::string& name : names) {
        auto slug = bookmarkLegacyWaitingSlug(name);
        if (!slug) continue;
        std::string path = platform::files::join(bookmarkFolder(), name);
        if (slugs.insert(*slug).second) found.push_back({*slug, path});
        else drops.push_back(path);
    }
    return found;
}

// Finishes what edits cut short left, against the index as stored: a copy
// waiting for an entry the index has takes the old copy's place, under its
// own summary (the index first, then the move); other waiting copies go,
// and so do the copies that no entry names (a save or removal stopped half
// way). A file that does not decode is not one the store wrote whole: it
// stays, and so does one that could not be read. One pass over each list.
void bookmarkFinishEdits(Value& index, const std::vector<std::string>& names,
                         const std::vector<std::string>& waitingNames) {
    auto files = bookmarkFiles();
    std::unordered_map<std::string, std::size_t> positions;
    for (std::size_t i = 0; i < index.count(); ++i) positions.emplace(index[i]["slug"].stringValue(), i);

    struct Move {
        std::string from, to, slug;
        std::size_t position;
        bool newSummary;
    };
    std::vector<Move> moves;
    // Entries whose new copy stays waiting: the list shows the copy in place.
    std::vector<Move> waits;
    std::vector<std::string> drops;
    Value finished = index;
    for (const auto& waiting : bookmarkWaitingCopies(names, waitingNames, drops)) {
        auto at = positions.find(waiting.slug);
        auto itemPath = bookmarkItemPath(waiting.slug);
        if (at == positions.end() || !itemPath) {
            drops.push_back(waiting.path);
            continue;
        }
        auto contents = files->read(waiting.path);
        Value content = contents.bytes ? bookmarkDecode(*contents.bytes) : Value();
        if (!contents.bytes && !contents.missing) {
            // Its save may have named it in the index already; the next start tries again.
            ZTR_LOG(ERROR, "A waiting bookmark copy cannot be read: %@", waiting.path);
            waits.push_back({waiting.path, *itemPath, waiting.slug, at->second, false});
            continue;
        }
        if (!content.isDictionary()) {
            if (contents.bytes) drops.push_back(waiting.path);
            continue;
        }
        Value summary = ZTRUser::bookmarkSummary(waiting.slug, content);
        bool newSummary = summary != index[at->second];
        if (newSummary) {
            if (finished.identity() == index.identity()) finished = index.mutableCopy();
            finished.arrayRef()[at->second] = summary;
        }
        moves.push_back({waiting.path, *itemPath, waiting.slug, at->second, newSummary});
    }
    for (const std::string& name : names) {
        if (!bookmarkIsItemName(name) || positions.count(name)) continue;
        std::string path = platform::files::join(bookmarkFolder(), name);
        if (bookmarkRead(path).isDictionary()) drops.push_back(path);
    }

    bool indexWritten = finished.identity() == index.identity() || bookmarkWriteIndex(finished);
    if (indexWritten) index = finished;
    for (const Move& move : moves) {
        // Under the old summary it waits for the next start.
        if (move.newSummary && !indexWritten) continue;
        if (files->rename(move.from, move.to)) continue;
        ZTR_LOG(ERROR, "The new bookmark copy waits for the next start: %@", move.from);
        waits.push_back(move);
    }
    // The index may name the new copy, which the next start moves; until
    // then the list shows the copy it opens.
    for (const Move& wait : waits) {
        Value stored = bookmarkRead(wait.to);
        if (stored.isDictionary()) index.arrayRef()[wait.position] = ZTRUser::bookmarkSummary(wait.slug, stored);
    }
    for (const std::string& path : drops) {
        if (!files->remove(path))
            ZTR_LOG(WARNING, "A bookmark file left by an edit stays until the next start: %@", path);
    }
}

// The entries whose slug names a file: any other could never be removed.
void bookmarkKeepEntriesWithFiles(Value& index) {
    auto& entries = index.arrayRef();
    std::size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Value& e) { return !bookmarkNamesFile(e); }),
                  entries.end());
    if (entries.size() != before)
        ZTR_LOG(WARNING, "%@ bookmark index entries without a file name were dropped", Value(before - entries.size()));
}

}  // namespace

void ZTRUser::loadBookmark() {
    auto user = sharedUser();
    auto files = bookmarkFiles();
    auto names = files->list(bookmarkFolder());
    // Read by its path: a listing that failed says nothing about it.
    ZTRBookmarkFiles::Contents stored = files->read(bookmarkIndexPath());
    std::optional<std::vector<std::string>> waitingNames;
    if (names) {
        std::string waitingFolder = platform::files::lastPathComponent(bookmarkWaitingFolder());
        waitingNames = std::binary_search(names->begin(), names->end(), waitingFolder)
                           ? files->list(bookmarkWaitingFolder())
                           : std::vector<std::string>{};
    }
    Value index = stored.bytes ? bookmarkDecode(*stored.bytes) : Value();
    if (index.isArray()) bookmarkKeepEntriesWithFiles(index);

    // What cannot be read cannot be judged: nothing on disk changes, and no
    // edit may write a list that may be short over the stored one.
    bool readable = names && waitingNames && (stored.bytes || stored.missing);
    bool rebuild = readable && !index.isArray() &&
                   (stored.bytes || std::any_of(names->begin(), names->end(), bookmarkIsItemName));
    if (rebuild) {
        // The bookmarks are rebuilt from their stored copies; a damaged
        // index is kept as it was before anything may replace it.
        auto rebuilt = bookmarkRebuiltIndex(*names);
        if (rebuilt) index = *rebuilt;
        readable = rebuilt && (!stored.bytes || bookmarkKeepAside(*stored.bytes, *names));
    }
    user->bookmarksWritable_ = readable;
    if (!readable) {
        ZTR_LOG(ERROR, "The bookmarks cannot be read; nothing stored changes until the next start: %@",
                bookmarkFolder());
        if (index.isArray()) user->setBookmarks(index);
        return;
    }
    if (!index.isArray()) {
        // Nothing stored: waiting copies have no entry to finish against.
        Value none = Value::array();
        bookmarkFinishEdits(none, *names, *waitingNames);
        return;
    }
    // The rebuilt index is written over the damaged one in one step: there
    // is an index to read at every moment.
    if (!rebuild || bookmarkWriteIndex(index)) bookmarkFinishEdits(index, *names, *waitingNames);
    user->setBookmarks(index);
}

void ZTRUser::updateBookmark(const Value& bookmarks) {
    if (bookmarkWritable() && bookmarkFiles()->createFolder(bookmarkFolder())) bookmarkWriteIndex(bookmarks);
    else bookmarkAlert("writeToFile failed");
}

Value ZTRUser::bookmarkSummary(const std::string& slug, const Value& content) {
    auto field = [&content](const char* key) { return content.isDictionary() ? content[key] : Value(); };
    auto either = [&field](const char* key, const char* fallback) {
        Value value = field(key);
        return value.isNone() ? field(fallback) : value;
    };
    auto orDefault = [](Value value, Value fallback) { return value.isNone() ? fallback : value; };

    Value summary = Value::dictionary();
    summary.set("title", either("title", "headline"));
    summary.set("subTitle", orDefault(field("subTitle"), ""));
    summary.set("contentType", orDefault(field("typeName"), ""));
    summary.set("image", orDefault(field("image"), Value::dictionary()));
    summary.set("slug", slug);
    summary.set("author", field("author"));
    summary.set("topic", field("topic"));
    summary.set("source", field("source"));
    summary.set("publishedDate", either("publishedDateShort", "publishedDate"));
    summary.set("mpxPublicId", orDefault(either("mpxPublicId", "videoPID"), ""));
    summary.set("is360", field("is360"));
    // The settings are read only when needed: resolving the share link can stop a badly configured program.
    Value permalink = field("permalink");
    summary.set("permalink",
                permalink.isNone() ? Value(ZTRSettings::shared()->linkByType(ZTRLink::defaultShare)) : permalink);
    if (platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad) {
        summary.set("dek", orDefault(field("dek"), ""));
        summary.set("description", orDefault(field("description"), ""));
    }
    return summary;
}

bool ZTRUser::saveBookmarkFile(const std::string& slug, const Value& content, const Value& trackingContext) {
    bool saved = bookmarkStore(slug, content, bookmarkSummary(slug, content));
    bookmarkTrack("trackBookmarkAdd", trackingContext);
    return saved;
}

bool ZTRUser::deleteBookmarFile(const std::string& slug, const Value& trackingContext) {
    auto path = bookmarkItemPath(slug);
    bool removed = bookmarkWritable() && path && bookmarkFiles()->remove(*path);
    if (!removed) bookmarkAlert("removeItemAtPath failed");
    else if (!bookmarkDropWaiting(slug)) ZTR_LOG(WARNING, "A new copy of a removed bookmark waits: %@", slug);
    bookmarkTrack("trackBookmarkRemove", trackingContext);
    return removed;
}

std::vector<bool> ZTRUser::removeBookmarks(const Value& bookmarks, const std::vector<std::size_t>& positions) {
    std::vector<bool> gone(positions.size(), false);
    if (!bookmarks.isArray()) return gone;
    if (!bookmarkWritable()) {
        if (!positions.empty()) bookmarkAlert("removeItemAtPath failed");
        return gone;
    }
    auto& items = bookmarks.arrayRef();
    struct Leaving {
        std::size_t slot;  // in `positions`
        std::size_t at;    // in the list before the removal
        Value summary;
        std::string slug, path;
    };
    std::vector<Leaving> leaving;
    for (std::size_t slot = 0; slot < positions.size(); ++slot) {
        std::size_t at = positions[slot];
        if (at >= items.size() || (!leaving.empty() && at <= leaving.back().at)) continue;
        const std::string* slug = items[at].isDictionary() ? items[at]["slug"].asString() : nullptr;
        auto path = slug ? bookmarkItemPath(*slug) : std::nullopt;
        if (!path) {
            bookmarkAlert("removeItemAtPath failed");
            continue;
        }
        leaving.push_back({slot, at, items[at], *slug, *path});
    }
    // One pass takes them all out.
    if (!leaving.empty()) {
        std::size_t kept = leaving.front().at, next = 0;
        for (std::size_t i = kept; i < items.size(); ++i) {
            if (next < leaving.size() && leaving[next].at == i) {
                ++next;
                continue;
            }
            items[kept++] = std::move(items[i]);
        }
        items.resize(kept);
    }
    // The index goes first: cut short before the files are removed, the
    // copies that no entry names go at the next load; never a summary whose
    // copy is gone. An index that cannot be written still names them all,
    // so they stay, in the list too.
    if (!bookmarkWriteIndex(bookmarks)) {
        for (const auto& item : leaving)
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(item.at), item.summary);
        return gone;
    }
    bool putBack = false;
    std::size_t goneBefore = 0;
    for (const auto& item : leaving) {
        if (bookmarkFiles()->remove(item.path)) {
            // A copy left waiting is no longer named: the next load drops it if this cannot.
            if (!bookmarkDropWaiting(item.slug))
                ZTR_LOG(WARNING, "A new copy of a removed bookmark waits: %@", item.path);
            gone[item.slot] = true;
            ++goneBefore;
            continue;
        }
        bookmarkAlert("removeItemAtPath failed");
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(item.at - goneBefore), item.summary);
        putBack = true;
    }
    if (putBack) bookmarkWriteIndex(bookmarks);
    return gone;
}

Value ZTRUser::readBookmarkFile(const std::string& slug) {
    auto path = bookmarkItemPath(slug);
    Value content = path ? bookmarkRead(*path) : Value();
    if (content.isNone()) bookmarkAlert("readFile failed");
    return content;
}

bool ZTRUser::deleteAndUpdateBookmarkFile(const std::string& slug, const Value& trackingContext) {
    Value index = bookmarkIndex();
    if (index.count() == 0) {
        bookmarkAlert("Remove bookmark failed");
        return false;
    }
    long position = bookmarkIndexOf(index, slug);
    if (position < 0) return false;
    bool removed = removeBookmarks(index, {static_cast<std::size_t>(position)})[0];
    bookmarkTrack("trackBookmarkRemove", trackingContext);
    return removed;
}

bool ZTRUser::checkBookmark(const std::string& slug) { return bookmarkIndexOf(sharedUser()->bookmarks(), slug) >= 0; }

void ZTRUser::bookmarkBtn(const std::shared_ptr<platform::UIButton>& button, const std::string& slug,
                          const std::string& faceColor) {
    struct BookmarkFace {
        const char* face;
        const char* off;
        const char* on;
    };
    static constexpr BookmarkFace kBookmarkFaces[] = {
        {"iPad", "bookmark_button-44x44-", "bookmark_on_button-44x44-"},
        {"red", "bookmarks-red-27x27-", "bookmarks-red-on-27x27-"},
        {"gray", "bookmarks-gray-27x27-", "bookmarks-gray-on-27x27-"},
        {"iPadShow", "bookmarkcircle_button-42x42-", "bookmark-on-42x42"},
        {"iPhoneBookmark-dossaryfiles", "dossaryfiles-bookmarks", "dossaryfiles-bookmarksOn"},
        {"iPhoneBookmark-quorrelreport", "quorrelreport-bookmarks", "quorrelreport-bookmarksOn"},
        {"iPhoneBookmark-ztrsunrow", "ztrsunrow-bookmarks", "ztrsunrow-bookmarksOn"},
        {"iPhoneBookmark-nightdesk", "nightdesk-bookmarks_new", "nightdesk-bookmarksOn"},
        {"iPhoneBookmark-capitoltable", "capitoltable-bookmarks", "capitoltable-bookmarksOn"},
        {"iPhoneBookmark-verandahhour", "verandahhour-bookmarks", "verandahhour-bookmarksOn"},
    };
    BookmarkFace chosen{"black", "bookmarks-black-27x27-", "bookmarks-black-on-27x27-"};
    for (const auto& face : kBookmarkFaces)
        if (faceColor == face.face) chosen = face;
    if (!button) return;
    button->setImage(platform::UIImage::imageNamed(chosen.off));
    if (checkBookmark(slug)) button->setImage(platform::UIImage::imageNamed(chosen.on));
}
