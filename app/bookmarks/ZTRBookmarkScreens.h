#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class AttributedString;
class UIColor;
class UIViewController;
}  // namespace platform

// The bookmarks screens' storyboard scenes and what the phone's table and
// the pad's grid share: the list they both edit (the shared user's own
// array), the styling of its summaries, and opening a bookmarked item.
struct ZTRBookmarkScreens {
    // What the rear menu presents: the phone's navigation controller with the
    // table at its root, and on the pad a navigation controller with the grid.
    static constexpr const char* kStoryboardPhone = "ZTRBookmarks";
    static constexpr const char* kNavigationIdentifierPhone = "BookmarkNavigation";
    static constexpr const char* kListIdentifierPhone = "Bookmarks";
    static constexpr const char* kStoryboardPad = "ZTRBookmarks_iPad";
    static constexpr const char* kNavigationIdentifierPad = "BookmarkNavigation_iPad";
    static constexpr const char* kListIdentifierPad = "Bookmarks_iPad";

    static constexpr const char* kTitle = "Bookmarks";
    static constexpr const char* kEmptyListText = "No bookmarks yet. Bookmark a story, a gallery or a video to keep it here.";

    static void registerInStoryboards();

    // The shared user's bookmark list, the very array (made one when the user has none).
    static platform::Value sharedList();
    // What a row or card shows of a summary, styled for the phone or the pad.
    // The summary itself stays as the store wrote it, so that the index keeps
    // plain texts: the title is styled from its plain text, the sub-title is
    // made of the date and topic unless it came styled.
    static std::shared_ptr<platform::AttributedString> styledTitle(const platform::Value& summary, bool pad);
    static std::shared_ptr<platform::AttributedString> styledSubTitle(const platform::Value& summary, bool pad);
    // The text of a summary's value; empty when it is not a string.
    static std::string text(const platform::Value& summary, const char* key);
    // The empty-list label's grey: 199 of 255, alpha 0.95.
    static std::shared_ptr<platform::UIColor> emptyListColor();

    // Opens what the summary bookmarks, by its "contentType": articles from
    // their stored copy, the rest by slug; a video through the player.
    // Anything else, or a screen that is not part of the app, opens nothing.
    static void openBookmark(const std::shared_ptr<platform::UIViewController>& from, const platform::Value& summary,
                             bool pad);
};
