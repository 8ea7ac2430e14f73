// What the iPhone news door's buttons and special rows open: articles and
// media posts by segue, the player, galleries, in-depth collections, the
// conditional promo's link and the live channel; bookmarks and sharing.
#include <optional>

#include "base/ZTRAssetBaseViewController.h"
#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "door/ZTRNewsViewController.h"
#include "links/ZTRScreenInputs.h"
#include "links/ZTRDeepLink.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRSharing.h"
#include "links/ZTRPlayerInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRConditionalPromo.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

namespace {

// registerActionSegues registers these two names, fullStoryPressed picks one of them and
// prepareForSegue filters on them, so a new story segue has to be added in all three places.
constexpr const char* kDoorActionsArticleSegue = "ArticleSegue";
constexpr const char* kDoorActionsMediapostSegue = "MediapostSegue";
constexpr const char* kDoorActionsBookmarkOffImage = "bookmarks-red-27x27-";
constexpr const char* kDoorActionsBookmarkOnImage = "bookmarks-red-on-27x27-";

// Empty texts are what a button carries for a value its item lacks.
Value doorActionsTextOrNone(const std::string& text) { return text.empty() ? Value() : Value(text); }

// A missing or non-text value reads as an empty string, so a dictionary lookup can be passed
// straight in.
std::string doorActionsText(const Value& value) {
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// The OK button has no handler: closing the alert changes nothing in the door, and a caller that
// needs to stop must return by itself.
void doorActionsPresentAlert(platform::UIViewController& door, const std::string& title, const std::string& message) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(title, message,
                                                                       platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    door.presentViewController(alert, true);
}

// Callers do this only after the bookmark store reports success, which keeps the icon in step with
// what is stored.
void doorActionsSetBookmarkImage(const std::shared_ptr<ZTRButton>& button, const char* name) {
    button->setImage(platform::UIImage::imageNamed(name), platform::UIControlStateNormal);
}

}  // namespace

// Has to run before the first story tap: fullStoryPressed looks the segue up first and only logs
// when it finds no definition. Both are registered under this screen's own storyboard name and
// identifier.
void ZTRNewsViewController::registerActionSegues() {
    auto push = [](const char* destination) {
        return platform::UIStoryboard::SegueDefinition{destination, platform::UIStoryboardSegueKind::Push, true, 0, {}};
    };
    platform::UIStoryboard::registerSegue(kStoryboardName, kIdentifier, kDoorActionsArticleSegue, push("ArticleAsset"));
    platform::UIStoryboard::registerSegue(kStoryboardName, kIdentifier, kDoorActionsMediapostSegue, push("Mediapost"));
}

// ---- Opening ------------------------------------------------------------------------------------

void ZTRNewsViewController::fullStoryPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    // Only "content_media_post" goes to the media post screen; every other content type, an empty
    // one included, opens as an article.
    const char* segue =
        sender->contentType() == "content_media_post" ? kDoorActionsMediapostSegue : kDoorActionsArticleSegue;
    auto board = storyboard();
    // Without a storyboard there is no definition either, so past the check below both are present
    // and the catch block can read the board's name and the destination.
    auto definition = board ? board->segueDefinition(storyboardIdentifier(), segue) : std::nullopt;
    if (!definition) {
        ZTR_LOG(INFO, "Segue %@ is not available", segue);
        return;
    }
    try {
        // The button travels as the segue's sender; prepareForSegue unwraps it to find the slug.
        performSegueWithIdentifier(segue, Value(sender));
    } catch (const platform::Exception&) {
        // The story screens register themselves; until they do, the tap changes nothing.
        ZTR_LOG(INFO, "Screen %@/%@ is not available", board->name(), definition->destination);
    }
}

// Runs during performSegueWithIdentifier, before the story screen is shown. Other segues pass
// through untouched, and a destination that is not an asset screen is still pushed, but without a
// slug or door type.
void ZTRNewsViewController::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    if (segue.identifier() != kDoorActionsArticleSegue && segue.identifier() != kDoorActionsMediapostSegue) return;
    auto button = sender.objectAs<ZTRButton>();
    auto destination = std::dynamic_pointer_cast<ZTRAssetBaseViewController>(segue.destinationViewController());
    if (!destination) return;
    // The button carries the item's slug in its placeholder. A sender that is not a ZTRButton
    // gives an empty slug instead of stopping the push.
    destination->setSlug(button ? button->placeholder() : std::string());
    destination->setDoorType(doorType());
    auto navigation = navigationController();
    // Counts as not translucent when the door has no navigation controller or no bar. Only screens
    // that take ZTRStoryScreenInputs are told.
    bool translucent = navigation && navigation->navigationBar() && navigation->navigationBar()->isTranslucent();
    if (auto story = std::dynamic_pointer_cast<ZTRStoryScreenInputs>(destination))
        story->setBarTranslucent(translucent);
}

// Three buttons share one path into the player. Only fullVideoPressed is virtual, so a subclass
// that overrides it still gets the real player from the other two.
void ZTRNewsViewController::videoPressed(const std::shared_ptr<ZTRButton>& sender) { playVideo(sender); }
void ZTRNewsViewController::inVideoPressed(const std::shared_ptr<ZTRButton>& sender) { playVideo(sender); }
void ZTRNewsViewController::fullVideoPressed(const std::shared_ptr<ZTRButton>& sender) { playVideo(sender); }

// Takes everything from the button and never reads the list, so a reload between showing the cell
// and the tap cannot change which video plays.
void ZTRNewsViewController::playVideo(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTR_LOG(TRACE, "Video: %@ with PID: %@", sender->placeholder(), Value(sender));
    // No check of the id: the player shows its own error for an empty one.
    ZTRPlayerInputs inputs;
    inputs.PID = sender->videoPID();
    inputs.permalink = sender->permalink();
    inputs.vTitle = sender->itemTitle();
    inputs.is360 = ZTRPlayerInputs::textOrNone(sender->is360());
    if (auto player = inputs.makePlayer()) presentViewController(player, true);
}

// Unlike playVideo this works from a list entry, and it checks the media id first: a show without
// one gets an alert and no player.
void ZTRNewsViewController::playShowSegment(const Value& item) {
    // An item that is not a dictionary becomes none here, fails the text check and ends in the
    // same alert, so the lookups further down only meet a dictionary.
    Value pid = item.isDictionary() ? item["showMpxPublicId"] : Value();
    if (!pid.isString() || pid.string().empty()) {
        doorActionsPresentAlert(*this, "Message", "Video not available. Please try again later.");
        return;
    }
    ZTRPlayerInputs inputs;
    inputs.PID = pid.string();
    // Shows count as the latest door's, whichever door they are on.
    inputs.doorType = "latest_door";
    inputs.slug = doorActionsText(item["slug"]);
    // The player gets a mutable copy, so keys it sets on the segment do not appear in the door's
    // list entry.
    inputs.vidSeg = item.mutableCopy();
    inputs.is360 = item["is360"];
    inputs.contentType = item["typeName"];
    inputs.topic = item["topic"];
    if (auto player = inputs.makePlayer()) presentViewController(player, true);
}

// Needs both the screen and a navigation controller, otherwise the tap does nothing. The slug is
// set before the push so that the screen has it by the time it appears.
void ZTRNewsViewController::indepthPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTR_LOG(TRACE, "Deep story slug: %@", sender->placeholder());
    auto screen = ZTRScreenLookup::screen("ZTRDeepStory", "DeepStory");
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen))
        destination->setSlug(sender->placeholder());
    navigation->pushViewController(screen, true);
}

void ZTRNewsViewController::fullPhotoPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    ZTR_LOG(TRACE, "Photo slug: %@", sender->placeholder());
    // The gallery gets the door's whole list with this button's index in it, not just the one
    // entry. The empty file name means that no particular photo was asked for.
    navigateToGallary(sender->placeholder(), std::string(), latestNewsList_, sender->index());
}

// The slug and the gallery inputs are separate interfaces, tested one by one: a screen that takes
// only one of them gets that part and is still pushed. All inputs go in before the push.
void ZTRNewsViewController::navigateToGallary(const std::string& slug, const std::string& photoFileName,
                                              const Value& photosList, long index) {
    auto screen = ZTRScreenLookup::screen("ZTRPhotos", "Gallery");
    auto navigation = navigationController();
    if (!screen || !navigation) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) destination->setSlug(slug);
    if (auto gallery = std::dynamic_pointer_cast<ZTRGalleryScreenInputs>(screen)) {
        gallery->setPhotosList(photosList);
        gallery->setIndex(index);
        // An empty name, as fullPhotoPressed passes, reaches the gallery as none rather than as an
        // empty text.
        gallery->setPhotoFileName(doorActionsTextOrNone(photoFileName));
    }
    navigation->pushViewController(screen, true);
}

// Does nothing while no promo is loaded or when the promo has no target, and also when the link
// parser returns no link.
void ZTRNewsViewController::openConditionalPromo() {
    if (!conditionalPromo_ || !conditionalPromo_->targetUrl()) return;
    platform::HTTPRequest request(conditionalPromo_->targetUrl()->absoluteString());
    // The link decides where the reader goes, as for a tapped link in a page.
    if (auto link = ZTRDeepLink::parseWithRequest(request, 0)) link->follow();
}

// Presented over the door rather than pushed, so it needs no navigation controller.
void ZTRNewsViewController::loadLivestreamVideo() {
    if (auto live = ZTRScreenLookup::screen("ZTRLivestream", "LivestreamVC")) presentViewController(live, true);
}

// ---- Bookmarks and sharing ----------------------------------------------------------------------

namespace {

// The list entry a button stands for; none outside the list.
Value doorActionsEntry(const Value& list, long index) {
    // With five entries, index 4 gives the last one, while 5 and -1 give none. A list that is not
    // an array, such as the none it holds before a load, also gives none, so callers only test
    // isDictionary.
    if (!list.isArray() || index < 0 || static_cast<std::size_t>(index) >= list.count()) return {};
    return list[static_cast<std::size_t>(index)];
}

// While a bookmark or share request runs the door takes no touches, so a
// second tap cannot start a second request.
void doorActionsSetBusy(ZTRNewsViewController& door, bool busy) {
    auto view = door.view();
    if (auto spinner = door.spinner()) {
        if (busy) spinner->startAnimating();
        else spinner->stopAnimating();
    }
    // Calls come in pairs: true just before the request and false in its answer. Leaving out the
    // second would keep the door deaf to touches.
    view->setUserInteractionEnabled(!busy);
    // The menu button belongs to the navigation bar, not to the door's view, so turning off
    // touches on the view does not reach it.
    if (auto menu = door.sidebarMenuButton()) menu->setEnabled(!busy);
}

Value doorActionsContext(const Value& doorContext, const Value& itemContext) {
    using Context = NSDictionary_ZTRAdobeAnalyticsContext;
    // The article's values go onto the door's context first and the topic's onto that result, both
    // taken from the same item context.
    return Context::appendTopicContextFromContext(Context::appendArticleContextFromContext(doorContext, itemContext),
                                                  itemContext);
}

}  // namespace

// Toggles a bookmark in two steps: the asset is loaded first, and only its answer decides between
// saving and removing. Removal therefore needs a successful load too, which also supplies the
// tracking context both store calls take.
void ZTRNewsViewController::bookmarkPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    Value entry = doorActionsEntry(latestNewsList_, sender->index());
    if (!entry.isDictionary()) {
        ZTR_LOG(TRACE, "No list entry at %@ to bookmark", static_cast<long long>(sender->index()));
        return;
    }
    // Taken at the tap and kept by the callback, because the list may have been replaced by the
    // time the answer comes.
    Value slug = entry["slug"];
    doorActionsSetBusy(*this, true);
    // The request may outlast the door, so the callback holds the door weakly and gives up once it
    // is gone. The button is held strongly, as its icon changes at the end.
    std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
    getAssetWithContentType(
        Value(sender->contentType()), slug,
        [weak, sender, slug](const Value& item, const Value& itemContext, const platform::ErrorPtr& error) {
            auto door = weak.lock();
            if (!door) return;
            // Comes before the returns for an error and for an empty item, since those paths have
            // to give touches back as well.
            doorActionsSetBusy(*door, false);
            Value context = doorActionsContext(door->trackingContext_, itemContext);
            if (error) {
                doorActionsPresentAlert(*door, "Request Error", error->localizedDescription());
                return;
            }
            // (none, none): a feed error the manager has reported already; nothing to store.
            if (item.isNone()) return;
            // Lookup and removal go by the button's slug and the save by the entry's, so toggling
            // relies on the two being the same text.
            if (ZTRUser::checkBookmark(sender->slug())) {
                if (ZTRUser::deleteAndUpdateBookmarkFile(sender->slug(), context))
                    doorActionsSetBookmarkImage(sender, kDoorActionsBookmarkOffImage);
            } else if (ZTRUser::saveBookmarkFile(doorActionsText(slug), item, context)) {
                doorActionsSetBookmarkImage(sender, kDoorActionsBookmarkOnImage);
            }
        });
}

// Needs no request: the list entry itself is what gets stored, so the toggle finishes within the
// tap, with no busy state and no tracking context.
void ZTRNewsViewController::photoBookmarkPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    if (ZTRUser::checkBookmark(sender->slug())) {
        // Removal is handled before the list is read, so it works even when the button's index no
        // longer points at an entry.
        if (ZTRUser::deleteAndUpdateBookmarkFile(sender->slug(), Value()))
            doorActionsSetBookmarkImage(sender, kDoorActionsBookmarkOffImage);
        return;
    }
    Value entry = doorActionsEntry(latestNewsList_, sender->index());
    if (!entry.isDictionary()) return;
    if (ZTRUser::saveBookmarkFile(doorActionsText(entry["slug"]), entry, Value()))
        doorActionsSetBookmarkImage(sender, kDoorActionsBookmarkOnImage);
}

// The same immediate toggle as photoBookmarkPressed, but check, removal and save all use the media
// id as the key instead of the slug.
void ZTRNewsViewController::videoBookmarkPressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    // Keyed by the media id; an item without one names no file, and the store refuses it with its alert.
    if (ZTRUser::checkBookmark(sender->videoPID())) {
        if (ZTRUser::deleteAndUpdateBookmarkFile(sender->videoPID(), Value()))
            doorActionsSetBookmarkImage(sender, kDoorActionsBookmarkOffImage);
        return;
    }
    Value entry = doorActionsEntry(latestNewsList_, sender->index());
    if (!entry.isDictionary()) return;
    if (ZTRUser::saveBookmarkFile(sender->videoPID(), entry, Value()))
        doorActionsSetBookmarkImage(sender, kDoorActionsBookmarkOnImage);
}

// The title, image and link come from the button; the loaded asset adds only its tracking context.
// The list entry is needed for the slug to load, so a button without one shares nothing.
void ZTRNewsViewController::sharePressed(const std::shared_ptr<ZTRButton>& sender) {
    if (!sender) return;
    Value entry = doorActionsEntry(latestNewsList_, sender->index());
    if (!entry.isDictionary()) {
        ZTR_LOG(TRACE, "No list entry at %@ to share", static_cast<long long>(sender->index()));
        return;
    }
    doorActionsSetBusy(*this, true);
    std::weak_ptr<ZTRNewsViewController> weak = weakDoor();
    // Loaded only for its tracking context: a failure still opens the sheet.
    getAssetWithContentType(
        Value(sender->contentType()), entry["slug"],
        [weak, sender](const Value&, const Value& itemContext, const platform::ErrorPtr&) {
            auto door = weak.lock();
            if (!door) return;
            doorActionsSetBusy(*door, false);
            Value options = Value::dictionary();
            options.set(ZTRSharing::kShareTitle, sender->itemTitle());
            options.set(ZTRSharing::kShareImage, sender->promoImagePath());
            options.set(ZTRSharing::kShareTrackingContext, doorActionsContext(door->trackingContext_, itemContext));
            auto sharing = ZTRSharing::sharedController();
            // The shared controller gets the link and options first and is asked for its sheet
            // afterwards; without a sheet nothing is presented.
            sharing->shareWithURL(platform::URL::parse(sender->permalink()), options);
            auto sheet = sharing->activityController();
            if (!sheet) return;
            // Where the system shows the sheet as a popover it needs an anchor before it is
            // presented, and the tapped button serves as that.
            if (auto popover = sheet->popoverPresentationController()) popover->setSourceView(sender);
            door->presentViewController(sheet, true);
        });
}
