// The bookmark operations of ZTRUser: each bookmarked item's display
// dictionary in a file of its own under Documents/BookmarkFolder, named by
// its slug, and the index of summaries in the file "BookmarkArray".
#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/utilities/UIAlertController_ZTRNews.h"
#include "main/ZTRBookmarkCoding.h"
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

void bookmarkAlert(const char* message) { UIAlertController_ZTRNews::showOnTopScreen("Error Message", message, "OK"); }

std::string bookmarkFolder() { return platform::files::join(platform::Sandbox::documents(), ZTRUser::kBookmarkFolder); }

// Creates the folder itself, not its missing parents.
void bookmarkEnsureFolder() {
    std::error_code ignored;
    std::filesystem::create_directory(bookmarkFolder(), ignored);
}

std::string bookmarkIndexPath() { return platform::files::join(bookmarkFolder(), ZTRUser::kBookmarkIndexFile); }

// Where an unreadable index is kept; never the name of a bookmarked item.
constexpr std::string_view kBookmarkSetAside = ".unreadable";

// Names of the index and the unreadable indexes kept beside it.
bool bookmarkIsIndexName(std::string_view name) {
    std::string_view index = ZTRUser::kBookmarkIndexFile;
    return name.substr(0, index.size()) == index &&
           (name.size() == index.size() || name.substr(index.size(), kBookmarkSetAside.size()) == kBookmarkSetAside);
}

// The item's file; nothing for a slug that is not one plain path component,
// or that would name the index (removing that bookmark would remove them all).
std::optional<std::string> bookmarkItemPath(const std::string& slug) {
    if (!platform::files::isPlainPathComponent(slug) || bookmarkIsIndexName(slug)) return std::nullopt;
    return platform::files::join(bookmarkFolder(), slug);
}

bool bookmarkNamesFile(const Value& summary) {
    const std::string* slug = summary.isDictionary() ? summary["slug"].asString() : nullptr;
    return slug && bookmarkItemPath(*slug);
}

bool bookmarkWrite(const std::string& path, const Value& value) {
    auto bytes = platform::archive::archive(ZTRBookmarkCoding::encode(value));
    return bytes && platform::files::writeAtomically(path, *bytes);
}

// A file that is already gone is removed as far as the reader is concerned.
bool bookmarkRemoveFile(const std::string& path) {
    return !platform::files::exists(path) || platform::files::remove(path);
}

Value bookmarkRead(const std::string& path) {
    auto bytes = platform::files::read(path);
    if (!bytes) return {};
    platform::ErrorPtr error;
    Value value = platform::archive::unarchive(*bytes, &error);
    if (error) return {};
    return ZTRBookmarkCoding::decode(value);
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
    bookmarkEnsureFolder();
    if (bookmarkWrite(bookmarkIndexPath(), bookmarks)) return true;
    bookmarkAlert("writeToFile failed");
    return false;
}

// Moves an unreadable index to a name of its own, never over an earlier one.
bool bookmarkSetIndexAside(const std::string& path) {
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string aside = path + std::string(kBookmarkSetAside);
        if (attempt > 1) aside += "-" + std::to_string(attempt);
        if (platform::files::exists(aside)) continue;
        std::error_code error;
        std::filesystem::rename(path, aside, error);
        if (error) break;
        ZTR_LOG(WARNING, "The bookmark index cannot be read; kept as %@", aside);
        return true;
    }
    ZTR_LOG(ERROR, "The unreadable bookmark index could not be kept aside: %@", path);
    return false;
}

// The summaries of the item files that read, oldest file first: the order in which they were saved.
Value bookmarkRebuiltIndex() {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> files;
    for (const std::string& name : platform::files::contentsOfDirectory(bookmarkFolder())) {
        // Hidden names are the temporaries of writes cut short, never a feed's slug.
        if (!bookmarkItemPath(name) || name[0] == '.') continue;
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

}  // namespace

void ZTRUser::loadBookmark() {
    std::string path = bookmarkIndexPath();
    if (!platform::files::exists(path)) return;
    Value index = bookmarkRead(path);
    if (!index.isArray()) {
        // The bookmarks are rebuilt from their stored copies; the index stays
        // readable by hand, and the rebuilt one is written so that the next
        // start finds it.
        bool keptAside = bookmarkSetIndexAside(path);
        index = bookmarkRebuiltIndex();
        sharedUser()->setBookmarks(index);
        if (keptAside) bookmarkWriteIndex(index);
        return;
    }
    // An entry whose slug names no file could never be removed.
    auto& entries = index.arrayRef();
    std::size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Value& e) { return !bookmarkNamesFile(e); }),
                  entries.end());
    if (entries.size() != before)
        ZTR_LOG(WARNING, "%@ bookmark index entries without a file name were dropped", Value(before - entries.size()));
    sharedUser()->setBookmarks(index);
}

void ZTRUser::updateBookmark(const Value& bookmarks) { bookmarkWriteIndex(bookmarks); }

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
    Value summary = bookmarkSummary(slug, content);
    bookmarkEnsureFolder();
    bool saved = false;
    auto path = bookmarkItemPath(slug);
    if (path && platform::files::exists(*path)) {
        // The item is stored already; an index that lost its summary gets it back.
        Value index = bookmarkIndex();
        if (bookmarkIndexOf(index, slug) < 0) {
            index.push(summary);
            updateBookmark(index);
        }
        saved = true;
    } else if (path && bookmarkWrite(*path, content)) {
        Value index = bookmarkIndex();
        index.push(summary);
        updateBookmark(index);
        saved = true;
    } else {
        bookmarkAlert("writeToFile failed");
    }
    bookmarkTrack("trackBookmarkAdd", trackingContext);
    return saved;
}

bool ZTRUser::deleteBookmarFile(const std::string& slug, const Value& trackingContext) {
    auto path = bookmarkItemPath(slug);
    bool removed = path && bookmarkRemoveFile(*path);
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
    // The index goes first: a kill before the files are removed leaves stored
    // copies without summaries (saving the item again finds its copy), never
    // summaries whose copy is gone. An index that could not be written still
    // names the items, so their copies stay.
    if (!bookmarkWriteIndex(bookmarks)) {
        for (const auto& item : leaving) gone[item.slot] = true;
        return gone;
    }
    bool putBack = false;
    std::size_t goneBefore = 0;
    for (const auto& item : leaving) {
        if (bookmarkRemoveFile(item.path)) {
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
