#pragma once

#include "platform/foundation/Value.h"

// The analytics context dictionaries that page views and actions carry.
// Class builders make a new context for one kind of screen; appenders take
// a context (the receiver, first argument) and return a new dictionary, a
// copy of it with keys added or replaced; the receiver never changes.
// Text arguments are values: none is written as the text "(null)".
struct NSDictionary_ZTRAdobeAnalyticsContext {
    using Value = platform::Value;

    // --- Class builders ---
    // The base builder: exactly the four keys, then the attribution keys.
    static Value adobeAnalyticsContextWithScreenName(const Value& screenName, const Value& siteSection,
                                                     const Value& siteHier, const Value& pageType);
    static Value upsellScreenContext();
    static Value latestScreenContext();
    static Value nonShowNewsStoryScreenContextWithStorySlug(const Value& storySlug, const Value& topicSlug);
    static Value nonShowTopicListingContextWithTopicSlug(const Value& topicSlug);
    static Value videoListingContext();
    static Value photosStoryScreenContextWithStorySlug(const Value& storySlug, const Value& topicSlug);
    static Value inDepthCollectionListingContextWithCollectionSlug(const Value& collectionSlug,
                                                                   const Value& topicSlug);
    static Value videoPlayerScreenContext();
    static Value showListContextWithShowSlug(const Value& showSlug, const Value& collectionSlug);
    static Value bookmarksScreenContext();
    static Value searchScreenContext();
    static Value searchResultsScreenContextWithSearchTerm(const Value& searchTerm);
    static Value settingsScreenContextWithSubScreen(const Value& subScreen);
    static Value videoPlayerCastingScreenContext();
    static Value deeplinkWithContext(const Value& linkContext);
    // The context itself when there is no attribution result; otherwise a
    // copy with "eVar73" (network|campaign) and "eVar74" (install device id).
    static Value appendKochavaAttribution(const Value& context);

    // --- Appenders (receiver first) ---
    static Value appendUserAndSiteContext(const Value& receiver);
    static Value updateUserAndSiteContextForCast(const Value& receiver);
    static Value appendClickText(const Value& receiver, const Value& clickText);
    static Value appendCastState(const Value& receiver, const Value& castState);
    static Value appendArticleContextWithArticleId(const Value& receiver, const Value& articleId,
                                                   const Value& articleType, const Value& articleTitle,
                                                   const Value& articlePrimaryAuthorId,
                                                   const Value& articlePrimaryAuthorName);
    static Value appendArticleContextFromContext(const Value& receiver, const Value& context);
    static Value appendPhotoEventView(const Value& receiver);
    static Value appendTopicContextWithTopicPrimaryId(const Value& receiver, const Value& topicPrimaryId,
                                                      const Value& topicPrimaryName, const Value& collectionId,
                                                      const Value& collectionName);
    static Value appendTopicContextFromContext(const Value& receiver, const Value& context);
    static Value appendSocialShareType(const Value& receiver, const Value& socialShareType);
    static Value appendSearchContextWithSearchTerm(const Value& receiver, const Value& searchTerm);
    static Value appendDeepLinkContextFromContext(const Value& receiver, const Value& linkContext);
};
