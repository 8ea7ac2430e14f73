/*
 * Registers the search scenes, opens the screen that belongs to a search result, and shares the
 * error alert and page view tracking. The functions hold no state of their own, so the current
 * screen and the result come in as arguments. Articles and galleries are looked up in a
 * storyboard, filled through whichever input interfaces they implement and then pushed, while a
 * video player is built from its inputs and presented. For a gallery, galleryPlace works out the
 * list and index that openGallery expects. A screen that can't be created ends the call quietly.
 */
#include "search/ZTRSearchScreens.h"

#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "links/ZTRPlayerInputs.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"
#include "search/ZTRSearchResultsViewController.h"
#include "search/ZTRSearchViewController.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// Anything but a string, such as a missing slug, becomes an empty string, so callers pass result
// fields on without checking them first.
std::string searchScreensText(const Value& value) { return value.isString() ? value.string() : std::string(); }

// A screen outside a navigation controller has nothing to push onto, so the new screen is then
// dropped without being shown.
void searchScreensPush(const std::shared_ptr<platform::UIViewController>& from,
                       const std::shared_ptr<platform::UIViewController>& screen) {
    if (!from || !screen) return;
    if (auto navigation = from->navigationController()) navigation->pushViewController(screen, true);
}

}  // namespace

void ZTRSearchScreens::registerInStoryboards() {
    using platform::UIStoryboard;
    UIStoryboard::registerController(kStoryboardPhone, kEntryIdentifierPhone,
                                     [] { return std::make_shared<ZTRSearchViewController>(); });
    UIStoryboard::registerController(kStoryboardPhone, kResultsIdentifierPhone,
                                     [] { return std::make_shared<ZTRSearchResultsViewController>(); });
    UIStoryboard::registerController(kStoryboardPad, kEntryIdentifierPad,
                                     [] { return std::make_shared<ZTRSearchViewController_iPad>(); });
    UIStoryboard::registerController(kStoryboardPad, kResultsIdentifierPad,
                                     [] { return std::make_shared<ZTRSearchResultsViewController_iPad>(); });
    // Both storyboards register their segue under the same identifier, which lets the shared entry
    // code perform kSearchSegue without knowing the device. Only the destination differs.
    UIStoryboard::SegueDefinition phone;
    phone.destination = kResultsIdentifierPhone;
    phone.kind = platform::UIStoryboardSegueKind::Show;
    UIStoryboard::registerSegue(kStoryboardPhone, kEntryIdentifierPhone, kSearchSegue, phone);
    UIStoryboard::SegueDefinition pad;
    pad.destination = kResultsIdentifierPad;
    pad.kind = platform::UIStoryboardSegueKind::Show;
    UIStoryboard::registerSegue(kStoryboardPad, kEntryIdentifierPad, kSearchSegue, pad);
}

void ZTRSearchScreens::presentRequestError(const std::shared_ptr<platform::UIViewController>& screen,
                                           const std::string& message) {
    if (!screen) return;
    auto alert = platform::UIAlertController::alertControllerWithTitle(kErrorTitle, message,
                                                                      platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    screen->presentViewController(alert, true);
}

void ZTRSearchScreens::reportEntryPageView() {
    platform::MarketingAnalyticsKit::shared()->trackState(ZTRAnalyticsTrackingNames::searchDoor,
                                                          NSDictionary_ZTRAdobeAnalyticsContext::searchScreenContext());
}

// Tracks the same state name as the entry page view; the two differ just in the context data,
// which here carries the term.
void ZTRSearchScreens::reportResultsPageView(const std::string& term) {
    platform::MarketingAnalyticsKit::shared()->trackState(
        ZTRAnalyticsTrackingNames::searchDoor,
        NSDictionary_ZTRAdobeAnalyticsContext::searchResultsScreenContextWithSearchTerm(Value(term)));
}

void ZTRSearchScreens::openArticle(const std::shared_ptr<platform::UIViewController>& from, const Value& result,
                                   bool pad) {
    auto screen = pad ? ZTRScreenLookup::screen("ZTRNews_iPad", "ArticleAsset_iPad")
                      : ZTRScreenLookup::screen("ZTRNews", "ArticleAsset");
    if (!screen) return;
    // The slug is set before the push so that the article has it by the time it is shown. A screen
    // that doesn't take link inputs is still pushed, without a slug.
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen))
        destination->setSlug(searchScreensText(result["slug"]));
    searchScreensPush(from, screen);
}

// Presented over the current screen, so unlike the article and gallery this works without a
// navigation controller.
void ZTRSearchScreens::openVideo(const std::shared_ptr<platform::UIViewController>& from, const Value& result) {
    if (!from) return;
    ZTRPlayerInputs inputs;
    inputs.PID = searchScreensText(result["mpxPublicId"]);
    inputs.is360 = result["is360"];
    if (auto screen = inputs.makePlayer()) from->presentViewController(screen, true);
}

// The index is a position in photosList, so the two must come from the same galleryPlace result: a
// missing gallery shifts the entries by one.
void ZTRSearchScreens::openGallery(const std::shared_ptr<platform::UIViewController>& from, const std::string& slug,
                                   const Value& photosList, long index, bool pad) {
    auto screen = pad ? ZTRScreenLookup::screen("ZTRPhotos_iPad", "GalleryAsset_iPad")
                      : ZTRScreenLookup::screen("ZTRPhotos", "Gallery");
    if (!screen) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) destination->setSlug(slug);
    // The link and gallery inputs are asked for separately because a screen may implement one
    // without the other.
    if (auto gallery = std::dynamic_pointer_cast<ZTRGalleryScreenInputs>(screen)) {
        gallery->setPhotosList(photosList);
        gallery->setIndex(index);
    }
    searchScreensPush(from, screen);
}

// Looks the result up by slug and stops at the first match. With slugs a, b, c in the list, a
// result c gives index 2 and an equal list; a result x gives four entries, with x's titles at
// index 0 and a moved to 1.
ZTRSearchScreens::GalleryPlace ZTRSearchScreens::galleryPlace(const Value& result, const Value& assetList) {
    GalleryPlace place;
    // The insert below changes this list, so it works on a copy. A value that isn't an array
    // counts as an empty list, which leaves the new head as its single entry.
    place.photosList = assetList.isArray() ? assetList.mutableCopy() : Value::array();
    const Value& slug = result["slug"];
    for (std::size_t i = 0; i < place.photosList.count(); ++i) {
        // The string check keeps a result without a slug from matching an entry that has none
        // either.
        if (place.photosList[i]["slug"] == slug && slug.isString()) {
            place.index = static_cast<long>(i);
            return place;
        }
    }
    // The head holds titles but no slug, so the gallery's slug has to reach openGallery as its own
    // argument.
    Value head = Value::dictionary();
    head.set("title", result["title"]);
    head.set("title6Plus", result["title"]);
    head.set("subTitle", result["subTitle"]);
    place.photosList.insert(0, head);
    place.index = 0;
    return place;
}
