/*
 * Registers the bookmark scenes, and turns a stored summary into styled text or into an opened
 * screen. Opening starts at openBookmark, which reads the type and slug and hands over to one
 * helper per type: articles, galleries and media posts are pushed onto the caller's navigation
 * controller, a video is presented over the caller. A pushing helper looks up its screen and
 * navigation controller before it sets anything, and returns quietly when either is missing.
 * Screens get their inputs through interfaces found by a dynamic cast, so one without the
 * interface is still shown, only without those inputs.
 */
#include "bookmarks/ZTRBookmarkScreens.h"

#include "bookmarks/ZTRBookMarkViewController_iPad.h"
#include "bookmarks/ZTRBookmarkNavigationController.h"
#include "bookmarks/ZTRBookmarkViewController.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRPlayerInputs.h"
#include "links/ZTRScreenInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRArticleManager_iPad.h"
#include "platform/foundation/Log.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

namespace {

// Null for a null caller as well as for one outside a navigation controller, so the pushing
// helpers need a single check for both.
std::shared_ptr<platform::UINavigationController> bookmarkOpenerNavigation(
    const std::shared_ptr<platform::UIViewController>& from) {
    return from ? from->navigationController() : nullptr;
}

// Articles open from their stored copy: offline the article screen shows it
// without a request, online it asks for the article again. A copy that cannot
// be read (the store says so) or a screen that is missing leaves the
// manager as it was, so no stored-article flag waits for the next load.
void bookmarkOpenArticle(const std::shared_ptr<platform::UIViewController>& from, const std::string& slug, bool pad) {
    Value stored = ZTRUser::readBookmarkFile(slug);
    if (stored.isNone()) return;
    auto navigation = bookmarkOpenerNavigation(from);
    auto screen = pad ? ZTRScreenLookup::screen("ZTRNews_iPad", "ArticleAsset_iPad")
                      : ZTRScreenLookup::screen("ZTRNews", "ArticleAsset");
    if (!screen || !navigation) return;
    // The network is sampled once, at the moment of opening: reachable gives 0, unreachable gives
    // 1.
    std::uint64_t serviceType = platform::Reachability::sharedMonitor()->isReachable() ? 0 : 1;
    std::shared_ptr<ZTRBaseArticleManager> manager;
    // The pad and the phone have different shared managers; holding either through the base lets
    // the steps below be written once.
    if (pad) manager = ZTRArticleManager_iPad::sharedManager();
    else manager = ZTRArticleAssetManager::sharedManager();
    // The manager gets its mode and the stored copy before the push, so both are in place when the
    // pushed screen appears.
    manager->setServiceType(serviceType);
    manager->setAsset(stored);
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) destination->setSlug(slug);
    navigation->pushViewController(screen, true);
}

// Passes on the slug alone and does not consult the bookmark store, so a gallery without a stored
// copy still gets its screen.
void bookmarkOpenGallery(const std::shared_ptr<platform::UIViewController>& from, const std::string& slug, bool pad) {
    auto navigation = bookmarkOpenerNavigation(from);
    auto screen = pad ? ZTRScreenLookup::screen("ZTRPhotos_iPad", "GalleryAsset_iPad")
                      : ZTRScreenLookup::screen("ZTRPhotos", "Gallery");
    if (!screen || !navigation) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) destination->setSlug(slug);
    navigation->pushViewController(screen, true);
}

// Takes out the image views that lie directly on the bar; images nested deeper in other subviews
// stay.
void bookmarkRemoveBarImages(const std::shared_ptr<platform::UINavigationController>& navigation) {
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    if (!bar) return;
    // The loop runs over its own copy of the list, because each removal changes the bar's subviews
    // and would otherwise disturb the iteration.
    auto subviews = bar->subviews();
    for (const auto& subview : subviews)
        if (subview->className() == "UIImageView") subview->removeFromSuperview();
}

// Pushes the media post screen by slug on both devices; the pad's screen is also told which door
// it was opened from and how the bar looked at that moment.
void bookmarkOpenMediaPost(const std::shared_ptr<platform::UIViewController>& from, const std::string& slug, bool pad) {
    auto navigation = bookmarkOpenerNavigation(from);
    auto screen = pad ? ZTRScreenLookup::screen("ZTRNews_iPad", "MediapostAsset_iPad")
                      : ZTRScreenLookup::screen("ZTRNews", "Mediapost");
    if (!screen || !navigation) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
        destination->setSlug(slug);
        if (pad) destination->setDoorType("tallybook");
    }
    if (pad) {
        if (auto origin = std::dynamic_pointer_cast<ZTRPadStoryScreenInputs>(screen)) {
            auto bar = navigation->navigationBar();
            origin->setOriginDoorType("bookmark");
            origin->setOriginNewsType("feature");
            // A missing bar counts as not translucent.
            origin->setOriginBarTranslucent(bar && bar->isTranslucent());
            // 1 while the status bar is in landscape, otherwise 2.
            origin->setOriginBarColor(ZTRBookMarkViewController_iPad::isLandscapeOrientation() ? 1 : 2);
        }
        // Stands outside the cast above, so the bar loses its images even when the screen takes no
        // origin inputs. It runs after the lookup checks, so a failed opening leaves the bar
        // untouched.
        bookmarkRemoveBarImages(navigation);
    }
    navigation->pushViewController(screen, true);
}

void bookmarkPlayVideo(const std::shared_ptr<platform::UIViewController>& from, const Value& summary) {
    // Presenting needs the caller but no navigation controller, so this is the only check on where
    // the video is opened from.
    if (!from) return;
    // No title, and no check of the id: the player shows its own error for an empty one.
    ZTRPlayerInputs inputs;
    inputs.PID = ZTRBookmarkScreens::text(summary, "mpxPublicId");
    inputs.permalink = ZTRBookmarkScreens::text(summary, "permalink");
    // Handed over as the Value it was stored as; text() would turn a number or a boolean into an
    // empty string.
    inputs.is360 = summary.isDictionary() ? summary["is360"] : Value();
    inputs.doorType = "bookmark_door";
    inputs.slug = ZTRBookmarkScreens::text(summary, "slug");
    inputs.contentType = Value(ZTRBookmarkScreens::text(summary, "contentType"));
    inputs.topic = Value(ZTRBookmarkScreens::text(summary, "topic"));
    if (auto player = inputs.makePlayer()) from->presentViewController(player, true);
}

}  // namespace

// Registers factories, so each instantiation makes a fresh controller. A navigation factory asks
// its storyboard for the list scene by name when it runs, so the list identifiers must be
// registered by the time a navigation scene is instantiated.
void ZTRBookmarkScreens::registerInStoryboards() {
    using platform::UIStoryboard;
    UIStoryboard::registerController(kStoryboardPhone, kListIdentifierPhone,
                                     [] { return std::make_shared<ZTRBookmarkViewController>(); });
    UIStoryboard::registerController(kStoryboardPhone, kNavigationIdentifierPhone, [] {
        return platform::UINavigationController::withRootViewController<ZTRBookmarkNavigationController>(
            UIStoryboard::storyboardWithName(kStoryboardPhone)->instantiateViewControllerWithIdentifier(
                kListIdentifierPhone));
    });
    UIStoryboard::registerController(kStoryboardPad, kListIdentifierPad,
                                     [] { return std::make_shared<ZTRBookMarkViewController_iPad>(); });
    UIStoryboard::registerController(kStoryboardPad, kNavigationIdentifierPad, [] {
        // The pad uses the plain navigation controller, without the portrait limit that the
        // phone's subclass adds.
        return platform::UINavigationController::withRootViewController(
            UIStoryboard::storyboardWithName(kStoryboardPad)->instantiateViewControllerWithIdentifier(kListIdentifierPad));
    });
}

Value ZTRBookmarkScreens::sharedList() {
    auto user = ZTRUser::sharedUser();
    // Anything that is not an array is replaced, not just a missing value. The list is then read
    // back from the user, so the caller edits what the user holds.
    if (!user->bookmarks().isArray()) user->setBookmarks(Value::array());
    return user->bookmarks();
}

std::shared_ptr<platform::AttributedString> ZTRBookmarkScreens::styledTitle(const Value& summary, bool pad) {
    if (!summary.isDictionary()) return nullptr;
    Value title = summary["title"];
    // A title that arrives styled is cut down to its characters first, so both kinds get the same
    // bookmark styling below.
    if (auto styled = title.objectAs<platform::AttributedString>()) title = Value(styled->string());
    return pad ? ZTRFontUtility::ipadBookmarkTitle(title) : ZTRFontUtility::iphoneBookmarkTitle(title);
}

std::shared_ptr<platform::AttributedString> ZTRBookmarkScreens::styledSubTitle(const Value& summary, bool pad) {
    if (!summary.isDictionary()) return nullptr;
    // A ready-styled sub-title wins over the date and topic and is returned unchanged, so the pad
    // flag has no effect on it.
    if (auto styled = summary["subTitle"].objectAs<platform::AttributedString>()) return styled;
    Value date = summary["publishedDate"];
    Value topic = summary["topic"];
    return pad ? ZTRFontUtility::ipadBookmarkSubTitle(date, topic) : ZTRFontUtility::iphoneBookmarkSubTitle(date, topic);
}

// A missing key, a number and a summary that is no dictionary all give "", so callers cannot tell
// these apart from a stored empty string.
std::string ZTRBookmarkScreens::text(const Value& summary, const char* key) {
    if (!summary.isDictionary()) return "";
    Value value = summary[key];
    return value.isString() ? value.string() : "";
}

std::shared_ptr<platform::UIColor> ZTRBookmarkScreens::emptyListColor() {
    return platform::UIColor::colorWithRed(0.7803921568627451, 0.7803921568627451, 0.7803921568627451, 0.95);
}

void ZTRBookmarkScreens::openBookmark(const std::shared_ptr<platform::UIViewController>& from, const Value& summary,
                                      bool pad) {
    // Types must match exactly. A summary that is no dictionary yields an empty type, matches none
    // of the four and ends at the log line.
    std::string type = text(summary, "contentType");
    std::string slug = text(summary, "slug");
    if (type == "content_article") return bookmarkOpenArticle(from, slug, pad);
    if (type == "content_gallery") return bookmarkOpenGallery(from, slug, pad);
    if (type == "content_media_post") return bookmarkOpenMediaPost(from, slug, pad);
    if (type == "content_video") return bookmarkPlayVideo(from, summary);
    ZTR_LOG(TRACE, "Nothing opens a bookmark of type %@", Value(type));
}
