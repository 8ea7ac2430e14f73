/*
 * Holds stateless helpers that turn loosely typed gallery data into what the two gallery screens
 * show or hand on. Caption text goes through captionHTML and then attributedStringWithHTML, while
 * shareLink and shareOptions prepare the two arguments of a share. Kinds are checked before values
 * are read, since a gallery may lack keys or may not be a dictionary at all.
 */
#include "gallery/ZTRGalleryScreens.h"

#include "gallery/ZTRGalleryViewController.h"
#include "gallery/ZTRGalleryViewController_iPad.h"
#include "links/ZTRSharing.h"
#include "platform/foundation/Format.h"
#include "platform/text/AttributedString.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

void ZTRGalleryScreens::registerInStoryboards() {
    ZTRGalleryViewController::registerInStoryboards();
    ZTRGalleryViewController_iPad::registerInStoryboards();
}

std::string ZTRGalleryScreens::text(const Value& item, const char* key) {
    // Missing items, missing keys and values of another kind, such as a number, end up as "", so
    // callers need no check of their own.
    if (!item.isDictionary()) return "";
    Value value = item[key];
    return value.isString() ? value.string() : "";
}

std::string ZTRGalleryScreens::captionHTML(const char* format, const Value& item) {
    // An item that is not a dictionary is replaced by an empty one, which keeps the three lookups
    // below on a dictionary.
    Value photo = item.isDictionary() ? item : Value::dictionary();
    return platform::format(format, photo["headline"], photo["caption"], photo["photoCredit"]);
}

std::shared_ptr<platform::AttributedString> ZTRGalleryScreens::attributedStringWithHTML(const std::string& html) {
    return platform::HTMLImporter::attributedStringFromHTML(html);
}

std::optional<platform::URL> ZTRGalleryScreens::shareLink(const Value& gallery) {
    if (!gallery.isDictionary()) return std::nullopt;
    Value link = gallery["permalink"];
    if (!link.isString() || link.string().empty()) return std::nullopt;
    // Text that cannot be parsed gives no link either, just like a missing one.
    return platform::URL::parse(link.string());
}

Value ZTRGalleryScreens::shareOptions(const Value& gallery) {
    Value options = Value::dictionary();
    if (!gallery.isDictionary() || gallery["titleForShare"].isNone() || gallery["titleForShare"].isNull())
        return options;
    options.set(ZTRSharing::kShareTitle, gallery["titleForShare"]);
    // A missing picture ends the list there, as the share title's absence ends it at once.
    if (!gallery["promoImagePath"].isNone() && !gallery["promoImagePath"].isNull())
        options.set(ZTRSharing::kShareImage, gallery["promoImagePath"]);
    return options;
}

void ZTRGalleryScreens::presentRequestError(const std::shared_ptr<platform::UIViewController>& screen,
                                            const std::string& message) {
    // Without a screen to present on, the error is dropped silently.
    if (!screen) return;
    auto alert = platform::UIAlertController::alertControllerWithTitle(kRequestErrorTitle, message,
                                                                       platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    screen->presentViewController(alert, true);
}
