// The bookmark operations of ZTRUser: each bookmarked item's display
// dictionary in a file of its own under Documents/BookmarkFolder, named by
// its slug, and the index of summaries in the file "BookmarkArray".
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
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
// Where a new copy of a bookmarked item waits, under the index's name and the
// item's slug, until the index holds its summary.
constexpr std::string_view kBookmarkWaiting = ".saving-";

// The index and the store's own files beside it ("BookmarkArray.*").
bool bookmarkIsIndexName(std::string_view name) {
    std::string_view index = ZTRUser::kBookmarkIndexFile;
    return name.substr(0, index.size()) == index && (name.size() == index.size() || name[index.size()] == '.');
}

// The item's file; nothing for a slug that is not one plain path component,
// or that would name one of the store's own files (removing that bookmark
// would remove them all).
std::optional<std::string> bookmarkItemPath(const std::string& slug) {
    if (!platform::files::isPlainPathComponent(slug) || bookmarkIsIndexName(slug)) return std::nullopt;
    return platform::files::join(bookmarkFolder(), slug);
}

// Hidden names are the temporaries of writes cut short, never a feed's slug.
bool bookmarkIsItemName(const std::string& name) { return name[0] != '.' && bookmarkItemPath(name); }

std::string bookmarkWaitingPath(const std::string& slug) {
    return bookmarkIndexPath() + std::string(kBookmarkWaiting) + slug;
}

// The slug of a waiting copy's name.
std::optional<std::string> bookmarkWaitingSlug(std::string_view name) {
    std::string prefix = std::string(ZTRUser::kBookmarkIndexFile) + std::string(kBookmarkWaiting);
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    return std::string(name.substr(prefix.size()));
}

bool bookmarkNamesFile(const Value& summary) {
    const std::string* slug = summary.isDictionary() ? summary["slug"].asString() : nullptr;
    return slug && bookmarkItemPath(*slug);
}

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
    auto bytes = bookmarkFiles()->read(path);
    return bytes ? bookmarkDecode(*bytes) : Value();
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
    if (bookmarkWrite(bookmarkIndexPath(), bookmarks)) return true;
    bookmarkAlert("writeToFile failed");
    return false;
}

// Writes the item's copy and its summary into the index; false after an alert.
// An item the index lacks: its file, then the index; cut short between, the
// copy that no entry names goes at the next load. An item the index has: the
// new copy waits beside the old one until the index holds the new summary,
// then takes the old one's place; cut short after the copy was written, the
// next load finishes the save. Either way the list never shows a summary
// over another copy.
bool bookmarkStore(const std::string& slug, const Value& content, const Value& summary) {
    auto path = bookmarkItemPath(slug);
    auto bytes = bookmarkArchive(content);
    auto files = bookmarkFiles();
    Value index = bookmarkIndex();
    long position = bookmarkIndexOf(index, slug);
    std::string waiting = bookmarkWaitingPath(slug);
    if (!path || !bytes || !files->createFolder(bookmarkFolder()) ||
        !files->write(position < 0 ? *path : waiting, *bytes)) {
        bookmarkAlert("writeToFile failed");
        return false;
    }
    if (position < 0) {
        index.push(summary);
        if (bookmarkWriteIndex(index)) return true;
        // The copy stays unnamed until a save writes over it or a load removes it.
        index.removeAt(index.count() - 1);
        return false;
    }
    Value& entry = index.arrayRef()[static_cast<std::size_t>(position)];
    Value previous = std::exchange(entry, summary);
    if (!bookmarkWriteIndex(index)) {
        entry = previous;
        files->remove(waiting);
        return false;
    }
    if (!files->rename(waiting, *path)) ZTR_LOG(ERROR, "The new bookmark copy waits for the next start: %@", waiting);
    return true;
}

// Keeps the bytes of an unreadable index beside it, never over an earlier
// one; a copy kept by a start cut short is not kept twice.
bool bookmarkKeepAside(const std::string& bytes, const std::vector<std::string>& names) {
    auto files = bookmarkFiles();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string name = std::string(ZTRUser::kBookmarkIndexFile) + std::string(kBookmarkSetAside);
        if (attempt > 1) name += "-" + std::to_string(attempt);
        std::string aside = platform::files::join(bookmarkFolder(), name);
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            if (files->read(aside) == bytes) return true;
            continue;
        }
        if (!files->write(aside, bytes)) break;
        ZTR_LOG(WARNING, "The bookmark index cannot be read; kept as %@", aside);
        return true;
    }
    ZTR_LOG(ERROR, "The unreadable bookmark index could not be kept aside: %@", bookmarkIndexPath());
    return false;
}

// The summaries of the item files that read, oldest file first: the order in which they were saved.
Value bookmarkRebuiltIndex(const std::vector<std::string>& names) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> files;
    for (const std::string& name : names) {
        if (!bookmarkIsItemName(name)) continue;
        std::error_code error;
        auto written = std::filesystem::last_write_time(platform::files::join(bookmarkFolder(), name), error);
        if (!error) files.emplace_back(written, name);
    }
    std::sort(files.begin(), files.end());
    Value index = Value::array();
    for (const auto& [written, name] : files) {
        Value content = bookmarkRead(platform::files::join(bookmarkFolder(), name));
        if (content.isDictionary()) index.push(ZTRUser::bookmarkSummary(name, content));
    }
    return index;
}

// Finishes what edits cut short left, against the index as stored: a copy
// waiting for an entry the index has takes the old copy's place, under its
// own summary; other waiting copies go, and so do the copies that no entry
// names (a save or removal stopped half way). A file that does not read is
// not one the store wrote whole: it stays.
void bookmarkFinishEdits(Value& index, const std::vector<std::string>& names) {
    auto files = bookmarkFiles();
    std::string folder = bookmarkFolder();
    Value finished;
    std::vector<std::pair<std::string, std::string>> moves;
    std::vector<std::string> leftovers;
    std::optional<std::unordered_set<std::string>> named;
    for (const std::string& name : names) {
        std::string path = platform::files::join(folder, name);
        if (auto slug = bookmarkWaitingSlug(name)) {
            long position = bookmarkIndexOf(index, *slug);
            auto itemPath = bookmarkItemPath(*slug);
            Value content = position >= 0 && itemPath ? bookmarkRead(path) : Value();
            if (!content.isDictionary()) {
                leftovers.push_back(path);
                continue;
            }
            if (finished.isNone()) finished = index.mutableCopy();
            finished.arrayRef()[static_cast<std::size_t>(position)] = ZTRUser::bookmarkSummary(*slug, content);
            moves.emplace_back(path, *itemPath);
        } else if (bookmarkIsItemName(name)) {
            if (!named) {
                named.emplace();
                for (const Value& summary : index.arrayRef()) named->insert(summary["slug"].stringValue());
            }
            if (!named->count(name) && bookmarkRead(path).isDictionary()) leftovers.push_back(path);
        }
    }
    if (!moves.empty() && bookmarkWriteIndex(finished)) {
        index = finished;
        for (const auto& [from, to] : moves) files->rename(from, to);
    }
    for (const std::string& path : leftovers) files->remove(path);
}

}  // namespace

void ZTRUser::loadBookmark() {
    std::vector<std::string> names = bookmarkFiles()->list(bookmarkFolder());
    bool hasIndex = std::find(names.begin(), names.end(), kBookmarkIndexFile) != names.end();
    std::optional<std::string> bytes = hasIndex ? bookmarkFiles()->read(bookmarkIndexPath()) : std::nullopt;
    Value index = bytes ? bookmarkDecode(*bytes) : Value();
    // Whether the index on disk is the one read: only then can the files
    // it does not name be judged.
    bool stored = index.isArray();
    if (stored) {
        // An entry whose slug names no file could never be removed.
        auto& entries = index.arrayRef();
        std::size_t before = entries.size();
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Value& e) { return !bookmarkNamesFile(e); }),
                      entries.end());
        if (entries.size() != before)
            ZTR_LOG(WARNING, "%@ bookmark index entries without a file name were dropped", Value(before - entries.size()));
    } else {
        if (!hasIndex && std::none_of(names.begin(), names.end(), bookmarkIsItemName)) return;
        // The bookmarks are rebuilt from their stored copies. A damaged index
        // is kept as it was, and the rebuilt one written over it in one step:
        // there is an index to read at every moment.
        index = bookmarkRebuiltIndex(names);
        stored = (!hasIndex || (bytes && bookmarkKeepAside(*bytes, names))) && bookmarkWriteIndex(index);
    }
    if (stored) bookmarkFinishEdits(index, names);
    sharedUser()->setBookmarks(index);
}

void ZTRUser::updateBookmark(const Value& bookmarks) {
    if (bookmarkFiles()->createFolder(bookmarkFolder())) bookmarkWriteIndex(bookmarks);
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
    bool removed = path && bookmarkFiles()->remove(*path);
    if (!removed) bookmarkAlert("removeItemAtPath failed");
    bookmarkTrack("trackBookmarkRemove", trackingContext);
    return removed;
}

std::vector<bool> ZTRUser::removeBookmarks(const Value& bookmarks, const std::vector<std::size_t>& positions) {
    std::vector<bool> gone(positions.size(), false);
    if (!bookmarks.isArray()) return gone;
    auto& items = bookmarks.arrayRef();
    struct Leaving {
        std::size_t slot;  // in `positions`
        std::size_t at;    // in the list before the removal
        Value summary;
        std::string path;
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
        leaving.push_back({slot, at, items[at], *path});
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
