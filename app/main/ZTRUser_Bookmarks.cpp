// The bookmark operations of ZTRUser: each bookmarked item's display
// dictionary in a file of its own under Documents/BookmarkFolder, named by
// its slug, and the index of summaries in the file "BookmarkArray".
#include <filesystem>
#include <system_error>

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

// The item's file; nothing for a slug that is not one plain path component.
std::optional<std::string> bookmarkItemPath(const std::string& slug) {
    if (!platform::files::isPlainPathComponent(slug)) return std::nullopt;
    return platform::files::join(bookmarkFolder(), slug);
}

bool bookmarkWrite(const std::string& path, const Value& value) {
    auto bytes = platform::archive::archive(ZTRBookmarkCoding::encode(value));
    return bytes && platform::files::writeAtomically(path, *bytes);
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

}  // namespace

void ZTRUser::loadBookmark() {
    std::string path = platform::files::join(bookmarkFolder(), kBookmarkIndexFile);
    if (!platform::files::exists(path)) return;
    Value index = bookmarkRead(path);
    if (!index.isArray()) {
        // Left in place: the next change of the index rewrites it.
        ZTR_LOG(WARNING, "The bookmark index cannot be read: %@", path);
        return;
    }
    sharedUser()->setBookmarks(index);
}

void ZTRUser::updateBookmark(const Value& bookmarks) {
    bookmarkEnsureFolder();
    if (!bookmarkWrite(platform::files::join(bookmarkFolder(), kBookmarkIndexFile), bookmarks))
        bookmarkAlert("writeToFile failed");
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
    // A file that is already gone is removed as far as the reader is concerned.
    bool removed = path && (!platform::files::exists(*path) || platform::files::remove(*path));
    if (!removed) bookmarkAlert("removeItemAtPath failed");
    bookmarkTrack("trackBookmarkRemove", trackingContext);
    return removed;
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
    bool removed = deleteBookmarFile(slug, trackingContext);
    if (removed) index.removeAt(static_cast<std::size_t>(position));
    updateBookmark(index);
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
