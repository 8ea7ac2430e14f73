#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace platform {
class UIButton;
}

// The reader's user object over the standard user defaults: preferences,
// the two query strings every feed request carries, and in-memory state of
// the process (bookmark index, news menu, last login record).
class ZTRUser {
public:
    // User-default keys.
    static constexpr const char* kSingleReqParmsKey = "singleReqParms";
    static constexpr const char* kListReqParmsKey = "listReqParms";
    static constexpr const char* kVersionKey = "version_pref";
    static constexpr const char* kUpdateDateKey = "setupDateKey";
    static constexpr const char* kNewsSectionKey = "newsSectionKey";
    static constexpr const char* kShowsSectionKey = "showsSectionKey";
    static constexpr const char* kStartPageKey = "startPageKey";
    static constexpr const char* kFirstLaunchKey = "firstTimeLaunchKey";
    static constexpr const char* kAppFontSizeKey = "appFontSizeKey";
    static constexpr const char* kQuickViewSettingKey = "quickViewSetting";
    static constexpr const char* kPushNotificationSettingKey = "pushNotificationSettingKey";
    // Folder of the login cookie records under Library.
    static constexpr const char* kAccountFolder = "Account";

    static std::shared_ptr<ZTRUser> sharedUser();
    // The 15 news sections and the six shows of a fresh install, in order.
    static platform::Value defaultNewsSections();
    static platform::Value defaultShowsSections();

    // Creation: registers the defaults and stores the bundle's short version.
    ZTRUser();

    // Builds, keeps and stores the two query strings for the machine
    // identifier (such as "iPhone8,1"), with the device value from the
    // settings file's device table; an absent value is written "(null)".
    void setDeviceName(const std::string& machineName);
    void synchronize();
    static std::string randomStringWithLength(std::size_t count);

    // Read from the user defaults on every call. None when absent.
    platform::Value singleReqParms() const;
    platform::Value listReqParms() const;
    std::string versionNumbeer() const;
    platform::Date updateDate() const;  // 1970-01-01 when absent
    void setUpdateDate(platform::Date date);
    // The stored array, else a new mutable copy of the defaults (not stored).
    platform::Value newsSection() const;
    void setNewsSection(const platform::Value& sections);
    platform::Value showsSection() const;
    void setShowsSection(const platform::Value& sections);
    platform::Value startPage() const;
    void setStartPage(const platform::Value& page);
    platform::Value firstLaunch() const;
    void setFirstLaunch(const platform::Value& value);
    unsigned long appFontSize() const;  // 0 until the reader chooses
    void setAppFontSize(unsigned long size);
    platform::Value quickViewSetting() const;
    void setQuickViewSetting(const platform::Value& value);
    platform::Value pushNotificationSetting() const;
    void setPushNotificationSetting(const platform::Value& value);

    const std::shared_ptr<platform::UserDefaults>& settings() const { return settings_; }
    // In memory only.
    const platform::Value& bookmarks() const { return bookmarks_; }
    void setBookmarks(platform::Value bookmarks) { bookmarks_ = std::move(bookmarks); }
    const platform::Value& newsMenu() const { return newsMenu_; }
    void setNewsMenu(platform::Value menu) { newsMenu_ = std::move(menu); }
    const platform::Value& cookies() const { return cookies_; }
    void setCookies(platform::Value cookies) { cookies_ = std::move(cookies); }
    const std::string& trackingIdentifier() const { return trackingIdentifier_; }

    // Keeps a login cookie record (its date, "kiv_user", "purs_1", "surs_1")
    // as a keyed archive in Library/Account/<name>, written atomically and
    // readable by the owner only. An existing record is kept (YES). A name
    // that is not one plain path component, or a failed write, shows the
    // alert "Error Message" and answers NO. Record values are never logged.
    static bool saveCookies(const std::string& name, const platform::Value& content);
    // --- Bookmarks (ZTRUser_Bookmarks.cpp) ---
    // Folder and index file under Documents.
    static constexpr const char* kBookmarkFolder = "BookmarkFolder";
    static constexpr const char* kBookmarkIndexFile = "BookmarkArray";
    // Every edit takes the store from one state to the next such that a
    // process killed at any moment, or a file step that fails, leaves for
    // the next start the state before the edit or the state after it
    // (ZTRBookmarkFiles is the seam under its file operations). A new copy
    // of an item waits under its own name in "BookmarkArray.saving" until
    // the index holds its summary; copies that earlier versions left as
    // "BookmarkArray.saving-<slug>" are finished or dropped alike.
    //
    // Reads the index file, by its path, into the shared user's bookmarks,
    // without the entries whose slug names no file. A folder, index or
    // waiting folder that cannot be read changes nothing on disk: the
    // bookmarks are the index if it was read, and edits fail with their
    // alerts until the next start (bookmarksWritable). Otherwise it finishes
    // what edits cut short left: a new copy waiting for its entry takes the
    // old copy's place, other waiting copies go, and so do item files the
    // index does not name. No index and no item files leaves the bookmarks
    // as they are. An unreadable index is kept aside
    // ("BookmarkArray.unreadable", never over an earlier one) and the index
    // is rebuilt from the stored copies, oldest first, and written over it;
    // so is a missing index when item files are there. A stored copy that
    // cannot be read stops the rebuild: its index would lose it.
    static void loadBookmark();
    // Writes the index file atomically ("Error Message" / "writeToFile
    // failed" when it fails or the store could not be read; the in-memory
    // index stays changed).
    static void updateBookmark(const platform::Value& bookmarks);
    // Writes the item's display dictionary as given to its own file and puts
    // its summary in the index: appended, or in place of the item's earlier
    // one. A slug that names no file (not one plain path component, a name
    // of the store's own or of an atomic write's temporary), one longer than
    // files::kAtomicWriteNameMax, a store that could not be read, or any
    // failed step: "writeToFile failed", NO, the store and the in-memory
    // index as they were. Always reports "trackBookmarkAdd" with the
    // tracking context.
    static bool saveBookmarkFile(const std::string& slug, const platform::Value& content,
                                 const platform::Value& trackingContext);
    // Removes the item's file only (a file already gone counts as removed),
    // and a new copy of it still waiting; "removeItemAtPath failed" and NO
    // when it cannot be removed. Always reports "trackBookmarkRemove". The
    // index is not touched.
    static bool deleteBookmarFile(const std::string& slug, const platform::Value& trackingContext);
    // Takes the summaries at the positions (ascending) out of the list (the
    // shared index or a screen's very array), writes the index once, then
    // removes their stored copies. A summary whose slug names no file, or
    // whose copy cannot be removed, stays ("removeItemAtPath failed"; the
    // index is written again when it had left). When the index cannot be
    // written nothing leaves ("writeToFile failed"); nor when the store could
    // not be read ("removeItemAtPath failed"). Reports nothing. Per
    // position: whether its summary left the list.
    static std::vector<bool> removeBookmarks(const platform::Value& bookmarks, const std::vector<std::size_t>& positions);
    // The stored display dictionary; "readFile failed" and none when it
    // cannot be read or decoded.
    static platform::Value readBookmarkFile(const std::string& slug);
    // Takes the first summary with the slug out of the index, rewrites it,
    // then removes the file (removeBookmarks). An empty index: "Remove bookmark
    // failed", NO; a slug the index lacks: NO without an alert.
    static bool deleteAndUpdateBookmarkFile(const std::string& slug, const platform::Value& trackingContext);
    // YES when a summary in the index has that "slug".
    static bool checkBookmark(const std::string& slug);
    // The normal-state image of a bookmark button for a face colour: the on
    // image when the slug is bookmarked, else the off image.
    static void bookmarkBtn(const std::shared_ptr<platform::UIButton>& button, const std::string& slug,
                            const std::string& faceColor);
    // The summary the index keeps of a display dictionary.
    static platform::Value bookmarkSummary(const std::string& slug, const platform::Value& content);
    // False after a load that could not read the store: saves, removals and
    // index writes then fail with their alerts, so that a list that may be
    // short is never written over the stored one. True before any load.
    bool bookmarksWritable() const { return bookmarksWritable_; }

    // These do nothing.
    static void updateCookies() {}
    static void rememberEmail() {}
    static void deleteCookies() {}
    static void deleteEmail() {}

private:
    void storeAndSynchronize(const char* key, const platform::Value& value);

    std::shared_ptr<platform::UserDefaults> settings_;
    platform::Value bookmarks_;
    bool bookmarksWritable_ = true;
    platform::Value newsMenu_;
    platform::Value cookies_;
    std::string trackingIdentifier_;
};
