#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

#include "platform/foundation/Format.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;

namespace {

constexpr const char* kAnalyticsNullText = "(null)";

// A missing argument is written as the text "(null)".
Value analyticsArgument(const Value& value) { return value.isNone() ? Value(kAnalyticsNullText) : value; }

// The receiver's mutable copy; a receiver that is not a dictionary starts an empty one.
Value analyticsMutableCopy(const Value& receiver) {
    return receiver.isDictionary() ? receiver.mutableCopy() : Value::dictionary();
}

// A dotted path into nested dictionaries; anything else on the way gives none.
Value analyticsValueAtPath(const Value& root, std::string_view path) {
    Value current = root;
    while (true) {
        if (!current.isDictionary()) return {};
        auto dot = path.find('.');
        current = current.dictRef().get(path.substr(0, dot));
        if (dot == std::string_view::npos) return current;
        path.remove_prefix(dot + 1);
    }
}

bool analyticsHasCharacters(const Value& value) {
    const std::string* text = value.asString();
    return text && !text->empty();
}

}  // namespace

Value NSDictionary_ZTRAdobeAnalyticsContext::adobeAnalyticsContextWithScreenName(const Value& screenName, const Value& siteSection,
                                                   const Value& siteHier, const Value& pageType) {
    Value context = Value::dictionary({{"screenName", analyticsArgument(screenName)},
                                       {"siteSection", analyticsArgument(siteSection)},
                                       {"siteHier", analyticsArgument(siteHier)},
                                       {"pageType", analyticsArgument(pageType)}});
    return appendKochavaAttribution(context);
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendKochavaAttribution(const Value& context) {
    Value attribution = ZTRTrackingUtility::getKochavaAttribution();
    if (attribution.isNone()) return context;
    Value result = analyticsMutableCopy(context);
    Value network = analyticsArgument(analyticsValueAtPath(attribution, "network"));
    Value campaign = analyticsArgument(analyticsValueAtPath(attribution, "campaign"));
    Value deviceId = analyticsArgument(analyticsValueAtPath(attribution, "install.meta.device_id"));
    result.set("eVar73", platform::format("%@|%@", network, campaign));
    result.set("eVar74", deviceId);
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::upsellScreenContext() {
    return appendUserAndSiteContext(adobeAnalyticsContextWithScreenName(
        "/ztrn/upsell", "ztr news digital channel", "ztr news digital channel", "ztrn_upsell"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::latestScreenContext() {
    return appendUserAndSiteContext(adobeAnalyticsContextWithScreenName("/", "frontdoor", "home", "front_door"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::nonShowNewsStoryScreenContextWithStorySlug(const Value& storySlug, const Value& topicSlug) {
    return appendUserAndSiteContext(adobeAnalyticsContextWithScreenName(platform::format("/news/%@", storySlug),
                                                                        topicSlug, topicSlug, "news_item"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::nonShowTopicListingContextWithTopicSlug(const Value& topicSlug) {
    return appendUserAndSiteContext(
        adobeAnalyticsContextWithScreenName(platform::format("/%@", topicSlug), topicSlug, topicSlug, "category_door"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::videoListingContext() {
    return appendUserAndSiteContext(adobeAnalyticsContextWithScreenName("/videos", "videos", "videos", "video_door"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::photosStoryScreenContextWithStorySlug(const Value& storySlug, const Value& topicSlug) {
    Value context = adobeAnalyticsContextWithScreenName(platform::format("/pictures/%@", storySlug), topicSlug,
                                                        topicSlug, "image_gallery");
    return appendUserAndSiteContext(appendPhotoEventView(context));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::inDepthCollectionListingContextWithCollectionSlug(const Value& collectionSlug,
                                                                 const Value& topicSlug) {
    return adobeAnalyticsContextWithScreenName(platform::format("/%@", collectionSlug), topicSlug, topicSlug,
                                               "deep_story");
}

Value NSDictionary_ZTRAdobeAnalyticsContext::videoPlayerScreenContext() {
    return adobeAnalyticsContextWithScreenName("/ztrn", "ztr news digital channel", "ztr news digital channel",
                                               "live_streaming_player");
}

Value NSDictionary_ZTRAdobeAnalyticsContext::showListContextWithShowSlug(const Value& showSlug, const Value& collectionSlug) {
    return adobeAnalyticsContextWithScreenName(platform::format("/%@/%@", showSlug, collectionSlug), showSlug,
                                               platform::format("%@|%@", showSlug, collectionSlug), "category_door");
}

Value NSDictionary_ZTRAdobeAnalyticsContext::bookmarksScreenContext() {
    return adobeAnalyticsContextWithScreenName("/bookmarks", "bookmarks", "bookmarks", "category_door");
}

Value NSDictionary_ZTRAdobeAnalyticsContext::searchScreenContext() {
    return adobeAnalyticsContextWithScreenName("/search", "search", "search", "search_door");
}

Value NSDictionary_ZTRAdobeAnalyticsContext::searchResultsScreenContextWithSearchTerm(const Value& searchTerm) {
    Value context =
        adobeAnalyticsContextWithScreenName(platform::format("/search/%@", searchTerm), "search", "search",
                                            "search_results");
    return appendSearchContextWithSearchTerm(context, searchTerm);
}

Value NSDictionary_ZTRAdobeAnalyticsContext::settingsScreenContextWithSubScreen(const Value& subScreen) {
    std::string screenName = "/settings";
    if (analyticsHasCharacters(subScreen)) screenName = platform::format("/settings%@", platform::format("/%@", subScreen));
    return adobeAnalyticsContextWithScreenName(screenName, "settings", "settings", "settings_door");
}

Value NSDictionary_ZTRAdobeAnalyticsContext::videoPlayerCastingScreenContext() {
    Value context = adobeAnalyticsContextWithScreenName("/ztrn", "news", "videos", "video");
    return updateUserAndSiteContextForCast(appendUserAndSiteContext(context));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::deeplinkWithContext(const Value& linkContext) {
    Value context = adobeAnalyticsContextWithScreenName("ios-widget", "ios-widget", "ios-widget", "widget");
    return appendUserAndSiteContext(appendDeepLinkContextFromContext(context, linkContext));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendUserAndSiteContext(const Value& receiver) {
    Value result = analyticsMutableCopy(receiver);
    result.set("userType", "anon");
    result.set("userState", "not authenticated");
    result.set("siteCode", "ztrnews");
    result.set("siteEdition", "us");
    result.set("siteType", "native app");
    result.set("sitePrimaryRsid", ZTRTrackingUtility::kReportSuite);
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::updateUserAndSiteContextForCast(const Value& receiver) {
    Value result = analyticsMutableCopy(receiver);
    result.set("siteType", "native app|cast");
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendClickText(const Value& receiver, const Value& clickText) {
    Value result = analyticsMutableCopy(receiver);
    result.set("clickText", analyticsArgument(clickText));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendCastState(const Value& receiver, const Value& castState) {
    Value result = analyticsMutableCopy(receiver);
    result.set("trackCast", "trackCast");
    result.set("castState", analyticsArgument(castState));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendArticleContextWithArticleId(const Value& receiver, const Value& articleId,
                                                 const Value& articleType, const Value& articleTitle,
                                                 const Value& articlePrimaryAuthorId,
                                                 const Value& articlePrimaryAuthorName) {
    Value result = analyticsMutableCopy(receiver);
    result.set("articleId", analyticsArgument(articleId));
    result.set("articleType", analyticsArgument(articleType));
    result.set("articleTitle", analyticsArgument(articleTitle));
    result.set("articlePrimaryAuthorId", analyticsArgument(articlePrimaryAuthorId));
    result.set("articlePrimaryAuthorName", analyticsArgument(articlePrimaryAuthorName));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendArticleContextFromContext(const Value& receiver, const Value& context) {
    auto from = [&context](const char* key) { return context.isDictionary() ? context[key] : Value(); };
    return appendArticleContextWithArticleId(receiver, from("articleId"), from("articleType"), from("articleTitle"),
                                             from("articlePrimaryAuthorId"), from("articlePrimaryAuthorName"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendPhotoEventView(const Value& receiver) {
    Value result = analyticsMutableCopy(receiver);
    result.set("photoEventView", Value(1));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendTopicContextWithTopicPrimaryId(const Value& receiver, const Value& topicPrimaryId,
                                                    const Value& topicPrimaryName, const Value& collectionId,
                                                    const Value& collectionName) {
    Value result = analyticsMutableCopy(receiver);
    result.set("topicPrimaryId", analyticsArgument(topicPrimaryId));
    result.set("topicPrimaryName", analyticsArgument(topicPrimaryName));
    result.set("collectionId", analyticsArgument(collectionId));
    result.set("collectionName", analyticsArgument(collectionName));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendTopicContextFromContext(const Value& receiver, const Value& context) {
    auto from = [&context](const char* key) { return context.isDictionary() ? context[key] : Value(); };
    return appendTopicContextWithTopicPrimaryId(receiver, from("topicPrimaryId"), from("topicPrimaryName"),
                                                from("collectionId"), from("collectionName"));
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendSocialShareType(const Value& receiver, const Value& socialShareType) {
    Value result = analyticsMutableCopy(receiver);
    result.set("socialShareType", analyticsArgument(socialShareType));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendSearchContextWithSearchTerm(const Value& receiver, const Value& searchTerm) {
    Value result = analyticsMutableCopy(receiver);
    result.set("searchTerm", analyticsArgument(searchTerm));
    result.set("searchEventSearch", Value(1));
    return result;
}

Value NSDictionary_ZTRAdobeAnalyticsContext::appendDeepLinkContextFromContext(const Value& receiver, const Value& linkContext) {
    Value result = analyticsMutableCopy(receiver);
    result.set("deeplink", "widget");
    Value slug = linkContext.isDictionary() ? linkContext["slug"] : Value();
    if (analyticsHasCharacters(slug)) result.set("slug", slug);
    return result;
}
