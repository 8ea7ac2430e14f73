/*
 * Gathers stateless helpers that screens call to read loosely typed values, open other screens,
 * request banners and load images. The readers turn a missing or wrongly typed value into an empty
 * string, null, zero or none, so callers can pass raw server data without checking it first. The
 * openers find or build a screen, hand over its inputs through casts to the interfaces it
 * supports, and only then show it. If no screen can be made, they return without showing anything.
 */
#include "shows/ZTRShowScreens.h"

#include <algorithm>

#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRPlayerInputs.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/StringUtils.h"
#include "player/VODPlayerViewController.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

namespace {

// Matching in isKnownKey is exact and case-sensitive, so a new entry must be spelled just as the
// menu key is, hyphen and spaces included.
constexpr const char* kShowMenuKeys[] = {
    "ZTR Night Desk-Latest Clips", "ZTR Night Desk-Full Episodes", "ZTR Night Desk-Interviews",
    "ZTR Night Desk-By Ways", "ZTR Night Desk-On Twitter", "ZTR Sun Row-Latest Clips", "ZTR Sun Row-The Rundown",
    "ZTR Sun Row-Side Stage", "ZTR Sun Row-Saturday", "ZTR Sun Row-The News Room", "Quorrel Report-This Week",
    "Quorrel Report-Recent", "Quorrel Report-Quorrel Report Overtime", "Quorrel Report-Extras",
    "Quorrel Report-Archive", "Quorrel Report-On Twitter", "Capitol Table-Latest Clips", "Capitol Table-Full Episodes",
    "Capitol Table-Sunday Line-up", "Capitol Table-On Twitter", "Verandah Hour-Latest Clips",
    "Verandah Hour-Nature Clips", "Verandah Hour-Galleries", "Verandah Hour-On Twitter", "Dossary Files-This Week",
    "Dossary Files-Episode Extras", "Dossary Files-Archive", "Dossary Files-On Twitter",
};

// Numbers are accepted as well as strings, so an identifier sent as 42 reads as "42". Other kinds,
// none included, give an empty string.
std::string showScreensString(const Value& value) {
    if (const std::string* text = value.asString()) return *text;
    if (value.isNumber()) return value.stringValue();
    return {};
}

}  // namespace

bool ZTRShowScreens::isKnownKey(const std::string& menuKey) {
    return std::find(std::begin(kShowMenuKeys), std::end(kShowMenuKeys), menuKey) != std::end(kShowMenuKeys);
}

// Without an application object there is no orientation to read, and portrait is assumed.
bool ZTRShowScreens::isPortrait() {
    auto application = platform::UIApplication::sharedApplication();
    return !application || platform::UIInterfaceOrientationIsPortrait(application->statusBarOrientation());
}

// The cast drops a fractional part: a width of 414.7 becomes 414.
long ZTRShowScreens::screenWidth() { return static_cast<long>(platform::UIScreen::mainScreen()->bounds().size.width); }
long ZTRShowScreens::screenHeight() { return static_cast<long>(platform::UIScreen::mainScreen()->bounds().size.height); }

// A null error still brings up the alert, with an empty message under the title.
void ZTRShowScreens::presentRequestError(platform::UIViewController& screen, const platform::ErrorPtr& error) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        kRequestErrorTitle, error ? error->localizedDescription() : std::string(), platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    screen.presentViewController(alert, true);
}

// Optional inputs are copied only when present, so the rest keep the defaults of ZTRPlayerInputs.
// PID is the exception: it is written each time and is empty when no pid was given.
void ZTRShowScreens::presentPlayer(platform::UIViewController& screen, const PlayerInputs& inputs) {
    ZTRPlayerInputs common;
    common.PID = showScreensString(inputs.pid);
    if (!inputs.permalink.isNone()) common.permalink = showScreensString(inputs.permalink);
    if (!inputs.title.isNone()) common.vTitle = showScreensString(inputs.title);
    if (!inputs.slug.isNone()) common.slug = showScreensString(inputs.slug);
    // setIs360 says whether to pass the value on; is360 is the value itself. Setting is360 alone
    // has no effect.
    if (inputs.setIs360) common.is360 = inputs.is360;
    if (!inputs.vidSeg.isNone()) common.vidSeg = inputs.vidSeg;
    if (!inputs.topicSlug.isNone()) common.topicSlug = inputs.topicSlug;
    if (!inputs.topicPathSlug.isNone()) common.topicPathSlug = inputs.topicPathSlug;
    auto player = common.makePlayer();
    if (!player) return;
    // The concrete type depends on what makePlayer returns, so the show inputs are offered to two
    // types in turn. The first match wins, and a player of neither type is presented without them.
    if (auto show = std::dynamic_pointer_cast<ZTRShowPlayerInputs>(player)) {
        if (inputs.showAsset) show->setShowAsset(*inputs.showAsset);
        if (!inputs.showParameters.isNone()) show->setShowParameters(inputs.showParameters);
    } else if (auto vod = std::dynamic_pointer_cast<VODPlayerViewController>(player)) {
        if (inputs.showAsset) vod->setShowAsset(*inputs.showAsset);
        if (!inputs.showParameters.isNone()) vod->setShowParameters(inputs.showParameters);
    }
    screen.presentViewController(player, true);
}

// Needs both a screen from the lookup and a navigation controller around the caller; if either is
// absent, nothing is pushed.
void ZTRShowScreens::pushStory(platform::UIViewController& screen, const std::string& storyboard,
                               const std::string& identifier, const std::string& slug, bool isTranscript) {
    auto story = ZTRScreenLookup::screen(storyboard, identifier);
    auto navigation = screen.navigationController();
    if (!story || !navigation) return;
    // Inputs go in before the push so that the story has them by the time it is shown. A screen
    // without this interface is still pushed, just without a slug.
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(story)) destination->setSlug(slug);
    if (isTranscript)
        if (auto inputs = std::dynamic_pointer_cast<ZTRStoryScreenInputs>(story)) inputs->setIsTranscript(true);
    navigation->pushViewController(story, true);
}

void ZTRShowScreens::pushGallery(platform::UIViewController& screen, const std::string& storyboard,
                                 const std::string& identifier, const std::string& slug, const Value& photosList,
                                 std::optional<long> index) {
    auto gallery = ZTRScreenLookup::screen(storyboard, identifier);
    auto navigation = screen.navigationController();
    if (!gallery || !navigation) return;
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(gallery)) destination->setSlug(slug);
    if (auto inputs = std::dynamic_pointer_cast<ZTRGalleryScreenInputs>(gallery)) {
        if (!photosList.isNone()) inputs->setPhotosList(photosList);
        // This tests whether an index was given, not its value, so index 0 is passed on.
        if (index) inputs->setIndex(*index);
    }
    navigation->pushViewController(gallery, true);
}

// Does nothing without a container. An empty position leaves the parameter object's own setting in
// place, while the content address is set even when empty.
void ZTRShowScreens::requestBanner(const std::shared_ptr<platform::UIView>& container, platform::UIViewController& screen,
                                   const std::string& adUnitId, const std::string& contentUrl,
                                   const std::string& position) {
    if (!container) return;
    auto param = std::make_shared<ZTRAdvertisementsParam>();
    param->setPtype("Listing");
    if (!position.empty()) param->setPosition(position);
    param->setContentUrl(contentUrl);
    ZTRAdvertisements::sharedAd()->showBannerWithParam(container, screen.shared<platform::UIViewController>(), adUnitId,
                                                       ZTRAdvertisements::kMediumRectangleSizeName, param);
}

// The slug's first part names the show and its second the collection: "night/clips" gives "night"
// and "clips", and "night" alone leaves the collection none. Parts after the second are ignored.
void ZTRShowScreens::trackShowDoor(const std::string& showSlug) {
    auto parts = platform::strings::split(showSlug, "/");
    Value show = parts.size() > 0 ? Value(parts[0]) : Value();
    Value collection = parts.size() > 1 ? Value(parts[1]) : Value();
    platform::MarketingAnalyticsKit::shared()->trackState(
        "Show Door", NSDictionary_ZTRAdobeAnalyticsContext::showListContextWithShowSlug(show, collection));
}

void ZTRShowScreens::loadImage(const std::shared_ptr<platform::UIImageView>& imageView, const std::string& url,
                               std::function<void()> loaded) {
    if (!imageView) return;
    auto placeholder = platform::UIImage::imageNamed(kPlaceholderImage);
    // rfind with start 0 can match only at the beginning, so this is a prefix test. It is
    // case-sensitive; an address with another scheme or a relative path gets the placeholder, and
    // loaded is not called.
    bool fetchable = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!fetchable) {
        imageView->setImage(placeholder);
        return;
    }
    // A weak reference keeps the download from holding the view alive. If the view is gone when
    // the image arrives, loaded is skipped too.
    std::weak_ptr<platform::UIImageView> weak = imageView;
    imageView->setImageWithURL(
        url, placeholder, [weak, loaded](const std::shared_ptr<platform::UIImage>& image) {
            auto view = weak.lock();
            if (!view) return;
            view->setImage(image);
            if (loaded) loaded();
        });
}

std::string ZTRShowScreens::text(const Value& entry, const char* key) {
    if (!entry.isDictionary()) return {};
    return showScreensString(entry[key]);
}

// Styled text keeps its attributes and a plain string is wrapped without them. Other kinds,
// numbers among them, give null, unlike text(), which converts numbers.
std::shared_ptr<platform::AttributedString> ZTRShowScreens::attributed(const Value& value) {
    if (auto string = value.objectAs<platform::AttributedString>()) return string;
    if (const std::string* text = value.asString()) return std::make_shared<platform::AttributedString>(*text);
    return nullptr;
}

// Null covers two cases alike: parameters that are not a dictionary, and an entry that is not a
// colour.
std::shared_ptr<platform::UIColor> ZTRShowScreens::color(const Value& parameters, const char* key) {
    return parameters.isDictionary() ? parameters[key].objectAs<platform::UIColor>() : nullptr;
}

std::shared_ptr<platform::UIImage> ZTRShowScreens::image(const Value& parameters, const char* key) {
    return parameters.isDictionary() ? parameters[key].objectAs<platform::UIImage>() : nullptr;
}

// Only arrays are counted; a dictionary gives 0, so entryAt finds nothing in it either.
long ZTRShowScreens::count(const Value& list) { return list.isArray() ? static_cast<long>(list.count()) : 0; }

Value ZTRShowScreens::entryAt(const Value& list, long index) {
    // The check must come before the cast below, since -1 converted to an unsigned index would
    // become a huge number.
    if (index < 0 || index >= count(list)) return Value();
    return list[static_cast<std::size_t>(index)];
}

// Numbers are not treated as empty, so 0 gives false. Strings, collections and attributed strings
// are judged by their length or count.
bool ZTRShowScreens::isEmpty(const Value& value) {
    if (value.isNone() || value.isNull()) return true;
    if (const std::string* text = value.asString()) return text->empty();
    if (value.isArray() || value.isDictionary()) return value.count() == 0;
    if (auto string = value.objectAs<platform::AttributedString>()) return string->length() == 0;
    return false;
}

// Walking from the end and skipping empty parts makes a trailing slash harmless: "/shows/clips/"
// gives "clips". Input with no non-empty part, such as "///", gives no value.
std::optional<std::string> ZTRShowScreens::lastPathComponent(const std::string& permalink) {
    auto parts = platform::strings::split(permalink, "/");
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (!it->empty()) return *it;
    return std::nullopt;
}
