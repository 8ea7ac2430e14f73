#pragma once

#include <array>

// The page-view names, action names and fixed context values every sender
// passes beside its context dictionary, in the table's order.
struct ZTRAnalyticsTrackingNames {
    // Page-view names.
    static constexpr const char* upsell = "Upsell";
    static constexpr const char* article = "Article";
    static constexpr const char* mediaPost = "Media Post";
    static constexpr const char* photoGallery = "Photo Gallery";
    static constexpr const char* deepStory = "Deep Story";
    static constexpr const char* latestDoor = "Latest Door";
    static constexpr const char* topicDoor = "Topic Door";
    static constexpr const char* deepStoryDoor = "Deep Story Door";
    static constexpr const char* popular = "Popular";
    static constexpr const char* photosDoor = "Photos Door";
    static constexpr const char* videosDoor = "Videos Door";
    static constexpr const char* inDepthDoor = "In-Depth Door";
    static constexpr const char* showDoor = "Show Door";
    static constexpr const char* searchDoor = "Search Door";
    static constexpr const char* bookmarks = "Bookmarks";
    // Page-view and action name.
    static constexpr const char* settings = "Settings";
    // The upsell buttons' page view.
    static constexpr const char* trackClick = "trackClick";
    // Action names.
    static constexpr const char* trackStoryBriefView = "trackStoryBriefView";
    static constexpr const char* trackBookmarkAdd = "trackBookmarkAdd";
    static constexpr const char* trackBookmarkRemove = "trackBookmarkRemove";
    static constexpr const char* trackSocialShareClick = "trackSocialShareClick";
    static constexpr const char* trackMoreInfoClick = "trackMoreInfoClick";
    static constexpr const char* trackDeepLink = "trackDeepLink";
    // Click texts of the upsell buttons.
    static constexpr const char* ztrnUpsellWatchLiveNow = "ztrn upsell|watch live now";
    static constexpr const char* ztrnUpsellNoThanks = "ztrn upsell|no thanks";
    // The casting action and its states.
    static constexpr const char* trackCast = "trackCast";
    static constexpr const char* castConnect = "connect";
    static constexpr const char* castVideoStart = "video start";
    static constexpr const char* castDisconnect = "disconnect";

    // All 29 entries in the table's order.
    static constexpr std::array<const char*, 29> all = {
        upsell,         article,          mediaPost,           photoGallery,     deepStory,
        latestDoor,     topicDoor,        deepStoryDoor,       popular,          photosDoor,
        videosDoor,     inDepthDoor,      showDoor,            searchDoor,       bookmarks,
        settings,       trackClick,       trackStoryBriefView, trackBookmarkAdd, trackBookmarkRemove,
        trackSocialShareClick, trackMoreInfoClick, trackDeepLink, ztrnUpsellWatchLiveNow, ztrnUpsellNoThanks,
        trackCast,      castConnect,      castVideoStart,      castDisconnect,
    };
};
