/*
 * Gives the list screens stateless helpers for registration, reading entries, row sizes, banners,
 * alerts and opening other screens. registerInStoryboards ties storyboard names to classes and
 * segues, and performSegue looks up such a definition before it opens anything, so registration
 * has to come first. entryAt, count and text turn a bad position or a wrongly typed value into an
 * empty result, which lets callers chain them without checks. Widths and orientation are read anew
 * on each call and not cached.
 */
#include "lists/ZTRListDoors.h"

#include <cmath>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRPlayerInputs.h"
#include "links/ZTRScreenInputs.h"
#include "lists/ZTRDeepStoryListViewController.h"
#include "lists/ZTRInDepthViewController_iPad.h"
#include "lists/ZTRPhotosViewController.h"
#include "lists/ZTRPhotosViewController_iPad.h"
#include "lists/ZTRPopularViewController.h"
#include "lists/ZTRPopularViewController_iPad.h"
#include "lists/ZTRVideosViewController.h"
#include "lists/ZTRVideosViewController_iPad.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

namespace {

// The factory makes a new screen each time it runs. It uses make_shared because the screens call
// shared() on themselves, which needs an object already owned by a shared_ptr.
template <class Screen>
void listDoorsRegister(const char* storyboard, const char* identifier) {
    platform::UIStoryboard::registerController(storyboard, identifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<Screen>());
    });
}

// The destination is given by name only, so its screen may be registered later; performSegue deals
// with one that is still absent when the segue runs.
void listDoorsPushSegue(const char* storyboard, const char* source, const char* segue, const char* destination) {
    platform::UIStoryboard::registerSegue(
        storyboard, source, segue,
        platform::UIStoryboard::SegueDefinition{destination, platform::UIStoryboardSegueKind::Push, true, 0, {}});
}

}  // namespace

void ZTRListDoors::registerInStoryboards() {
    listDoorsRegister<ZTRPopularViewController>("ZTRNews", "Popular");
    listDoorsRegister<ZTRPopularViewController_iPad>("ZTRNews_iPad", "Popular_iPad");
    listDoorsRegister<ZTRPhotosViewController>("ZTRPhotos", "NewsPhotos");
    listDoorsRegister<ZTRPhotosViewController_iPad>("ZTRPhotos_iPad", "NewsPhotos_iPad");
    listDoorsRegister<ZTRVideosViewController>("ZTRVideos", "NewsVideos");
    listDoorsRegister<ZTRVideosViewController_iPad>("ZTRVideos_iPad", "NewsVideos_iPad");
    listDoorsRegister<ZTRDeepStoryListViewController>("ZTRDeepStory", "NewsInDepth");
    listDoorsRegister<ZTRInDepthViewController_iPad>("ZTRDeepStory_iPad", "NewsInDepth_iPad");

    // The names come from the screen classes' constants, so renaming one there changes the
    // registration too. The two video doors get no segue here.
    listDoorsPushSegue("ZTRNews", "Popular", ZTRPopularViewController::kArticleSegue, "ArticleAsset");
    listDoorsPushSegue("ZTRNews_iPad", "Popular_iPad", ZTRPopularViewController_iPad::kArticleSegue, "ArticleAsset_iPad");
    listDoorsPushSegue("ZTRPhotos", "NewsPhotos", ZTRPhotosViewController::kGallerySegue, "Gallery");
    // The pad door is registered under the phone class's constant, so a change to that constant
    // affects both doors.
    listDoorsPushSegue("ZTRPhotos_iPad", "NewsPhotos_iPad", ZTRPhotosViewController::kGallerySegue, "GalleryAsset_iPad");
    listDoorsPushSegue("ZTRDeepStory", "NewsInDepth", ZTRDeepStoryListViewController::kCollectionSegue, "DeepStory");
    listDoorsPushSegue("ZTRDeepStory_iPad", "NewsInDepth_iPad", ZTRInDepthViewController_iPad::kCollectionSegue,
                       "DeepStory_iPad");
}

long ZTRListDoors::screenWidth() {
    return static_cast<long>(platform::UIScreen::mainScreen()->bounds().size.width);
}

platform::UIEdgeInsets ZTRListDoors::menuImageInsets() {
    // The order is top, left, bottom, right. The match is exact, so a width of 428 gets the second
    // set, like the narrower phones.
    return screenWidth() == 414 ? platform::UIEdgeInsets{0, -20, 0, 29} : platform::UIEdgeInsets{0, -16, 0, 26};
}

std::shared_ptr<platform::UIBarButtonItem> ZTRListDoors::menuButton(platform::UIViewController& screen,
                                                                    const char* imageName) {
    // Weak because the screen may keep the button, as ZTRListDoorViewController does in
    // sidebarMenuButton_, and a strong capture would then be a cycle. A tap does nothing once the
    // screen is gone or when it has no reveal container.
    std::weak_ptr<platform::UIViewController> weak = screen.shared<platform::UIViewController>();
    auto button = platform::UIBarButtonItem::withTitle(
        "Menu", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto reveal = platform::RevealViewController::revealViewController(self.get())) reveal->revealToggle();
        },
        "revealToggle:");
    button->setImage(platform::UIImage::imageNamed(imageName));
    return button;
}

void ZTRListDoors::presentAlert(platform::UIViewController& screen, const std::string& title,
                                const platform::ErrorPtr& error) {
    // A null error still brings up the alert, with an empty message.
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        title, error ? error->localizedDescription() : std::string(), platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    screen.presentViewController(alert, true);
}

// Numbers are turned into text, so an entry whose slug is the number 42 gives "42". An entry that
// isn't a dictionary, or a value that is neither string nor number, gives an empty string.
std::string ZTRListDoors::text(const Value& entry, const char* key) {
    if (!entry.isDictionary()) return "";
    Value value = entry[key];
    if (value.isString()) return std::string(value.stringView());
    if (value.isNumber()) return value.stringValue();
    return "";
}

std::shared_ptr<platform::AttributedString> ZTRListDoors::attributed(const Value& value) {
    return value.objectAs<platform::AttributedString>();
}

// Anything but an array counts as empty, so a list that hasn't been loaded yet gives a table with
// no rows.
long ZTRListDoors::count(const Value& list) { return list.isArray() ? static_cast<long>(list.count()) : 0; }

Value ZTRListDoors::entryAt(const Value& list, long position) {
    // Negative positions are refused before the cast, which would turn -1 into a huge index. With
    // three entries, positions 0 to 2 are valid and 3 gives an empty Value; for a list that isn't
    // an array, every position is outside.
    if (position < 0 || position >= count(list)) return Value();
    return list[static_cast<std::size_t>(position)];
}

std::string ZTRListDoors::adUnitPath(const std::string& leaf) { return "/7319/appaw-ztrnews/" + leaf; }

void ZTRListDoors::requestBanner(const std::shared_ptr<platform::UIView>& container, platform::UIViewController& screen,
                                 const std::string& leaf, const char* ptype,
                                 const std::optional<std::string>& contentUrl) {
    // A container that has a subview is taken as already filled, so asking again for the same one,
    // as happens when rows are redrawn, starts no second request.
    if (!container || !container->subviews().empty()) return;
    std::shared_ptr<ZTRAdvertisementsParam> param;
    // The content URL travels only inside the targeting record: without a ptype, param stays null
    // and contentUrl is ignored.
    if (ptype) {
        param = std::make_shared<ZTRAdvertisementsParam>();
        param->setPtype(ptype);
        if (contentUrl) param->setContentUrl(*contentUrl);
    }
    ZTRAdvertisements::sharedAd()->showBannerWithParam(container, screen.shared<platform::UIViewController>(),
                                                       adUnitPath(leaf), ZTRAdvertisements::kMediumRectangleSizeName,
                                                       param);
}

double ZTRListDoors::cardRowHeight() {
    long width = screenWidth();
    if (width == 414) return 593;
    if (width == 375) return 537;
    // Covers every width other than 414 and 375, wider screens included.
    return 438;
}

double ZTRListDoors::padRowHeight() {
    // Follows the status bar's orientation at the time of the call, so a table has to ask for its
    // heights again after a rotation.
    return platform::UIInterfaceOrientationIsPortrait(platform::UIApplication::sharedApplication()->statusBarOrientation())
               ? 341
               : 558;
}

// Advances only when the target is below both the top and the current offset. With row 2 under the
// target, a move from 500 to 900 gives 3 and a move from 500 to 300 gives 2; with no row under the
// target, 500 to 900 gives 1. The result isn't limited to the number of rows, so from the last row
// it can be one past the end and the caller has to check it.
long ZTRListDoors::snapRow(std::optional<long> rowAtTarget, double targetY, double currentY) {
    long row = rowAtTarget.value_or(0);
    if (targetY > 0 && targetY > currentY) ++row;
    return row;
}

// Copies the entry's values into the player's inputs, leaving a field at its default when the
// source is empty or of the wrong type. is360 and contentType are the exceptions: they are handed
// over as they are, even when none.
void ZTRListDoors::presentPlayer(platform::UIViewController& screen, const PlayerInputs& inputs) {
    ZTRPlayerInputs player;
    player.PID = ZTRPlayerInputs::text(inputs.pid);
    // asString gives a null pointer for a value that isn't a string, so permalink is then left
    // unset instead of being emptied.
    if (const std::string* link = inputs.permalink.asString()) player.permalink = *link;
    if (const std::string* title = inputs.title.asString()) player.vTitle = *title;
    if (!inputs.doorType.empty()) player.doorType = inputs.doorType;
    player.is360 = inputs.is360;
    player.contentType = inputs.contentType;
    if (!inputs.topicSlug.isNone()) player.topicSlug = inputs.topicSlug;
    if (!inputs.topicPathSlug.isNone()) player.topicPathSlug = inputs.topicPathSlug;
    if (auto screenToShow = player.makePlayer()) screen.presentViewController(screenToShow, true);
}

// Guards in two stages: a segue with no definition is logged and dropped before the platform is
// asked, and a destination that can't be made is caught as an exception. Callers can therefore
// wire a tap to a screen that may not be registered yet.
void ZTRListDoors::performSegue(platform::UIViewController& screen, const std::string& segue, const Value& sender) {
    auto board = screen.storyboard();
    // A screen without a storyboard gets no definition either and leaves at the check below, so
    // board is never null where the handler logs its name.
    auto definition = board ? board->segueDefinition(screen.storyboardIdentifier(), segue) : std::nullopt;
    if (!definition) {
        ZTR_LOG(INFO, "Segue %@ is not available", segue);
        return;
    }
    // Only platform::Exception is handled; other exception types go on to the caller. The sender
    // is what the screen's prepareForSegue receives, such as the tapped cell.
    try {
        screen.performSegueWithIdentifier(segue, sender);
    } catch (const platform::Exception&) {
        // The destination's screens register themselves; until they do, the tap changes nothing.
        ZTR_LOG(INFO, "Screen %@/%@ is not available", board->name(), definition->destination);
    }
}
