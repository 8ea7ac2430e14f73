/*
 * Builds share sheets and keeps the latest in activityController_, where each new one replaces the
 * last. presentWithURL builds through shareWithURL, which also reports the share, and then shows
 * the sheet. The two shareWithUrl overloads only build and store a sheet, with no tracking and no
 * presentation.
 */
#include "links/ZTRSharing.h"

#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIViewController.h"
#include "settings/ZTRSettings.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Value;

namespace {

// One list serves all three builders, so an activity added here disappears from each of their
// sheets.
std::vector<std::string> sharingExcludedActivities() {
    return {platform::UIActivityTypeAirDrop,         platform::UIActivityTypePostToWeibo,
            platform::UIActivityTypeAssignToContact, platform::UIActivityTypeAddToReadingList,
            platform::UIActivityTypePrint,           platform::UIActivityTypeCopyToPasteboard,
            platform::UIActivityTypeSaveToCameraRoll};
}

}  // namespace

std::shared_ptr<ZTRSharing> ZTRSharing::sharedController() {
    static platform::SharedInstance<ZTRSharing> instance;
    return instance.get();
}

void ZTRSharing::shareWithURL(const std::optional<platform::URL>& url, const Value& shareOptions) {
    // Options that are no dictionary become an empty one, so the lookups below find nothing and
    // the defaults apply.
    Value options = shareOptions.isDictionary() ? shareOptions : Value::dictionary();
    Value titleValue = options[kShareTitle];
    // Only a missing or non-text title gets the default; an empty text is kept.
    std::string title = titleValue.isString() ? titleValue.string() : std::string(kDefaultShareTitle);
    platform::URL link = url ? *url : ZTRSettings::shared()->linkAsUrlByType(ZTRLink::defaultShare);

    auto sheet = std::make_shared<platform::UIActivityViewController>(std::vector<Value>{Value(title), Value(link)});
    sheet->setExcludedActivityTypes(sharingExcludedActivities());
    sheet->setSubject(title);
    activityController_ = sheet;

    // Reported as the sheet is built, before the reader picks an activity.
    Value context = options[kShareTrackingContext];
    // Without a context dictionary the data stays none, but the action is still tracked.
    Value data;
    if (context.isDictionary()) data = NSDictionary_ZTRAdobeAnalyticsContext::appendSocialShareType(context, Value(""));
    platform::MarketingAnalyticsKit::shared()->trackAction(ZTRAnalyticsTrackingNames::trackSocialShareClick, data);
}

void ZTRSharing::presentWithURL(platform::UIViewController& screen, const std::shared_ptr<platform::UIView>& source,
                                const std::optional<platform::URL>& url, const Value& shareOptions) {
    shareWithURL(url, shareOptions);
    auto sheet = activityController_;
    if (!sheet) return;
    // Where the sheet is shown as a popover, as on an iPad, UIKit needs an anchor, so the source
    // view is set before presenting.
    if (auto popover = sheet->popoverPresentationController()) popover->setSourceView(source);
    screen.presentViewController(sheet, true);
}

void ZTRSharing::shareWithUrl(const std::string& url) {
    std::vector<Value> items{Value("")};
    Value link = Value::urlWithString(url);
    // Text that makes no URL is left out, and the sheet is built with the remaining items.
    if (!link.isNone()) items.push_back(link);
    auto sheet = std::make_shared<platform::UIActivityViewController>(std::move(items));
    sheet->setExcludedActivityTypes(sharingExcludedActivities());
    activityController_ = sheet;
}

void ZTRSharing::shareWithUrl(const std::string& url, const std::optional<std::string>& title) {
    std::vector<Value> items{Value("")};
    Value link = Value::urlWithString(url);
    if (!link.isNone()) items.push_back(link);
    // The link and the logo are each optional, so the sheet holds one to three items.
    if (auto logo = platform::UIImage::imageNamed("sharing_logo")) items.push_back(Value(logo));
    ZTR_LOG(TRACE, "Active Items for share %@", Value(platform::Array(items)));
    auto sheet = std::make_shared<platform::UIActivityViewController>(std::move(items));
    sheet->setExcludedActivityTypes(sharingExcludedActivities());
    // The title goes only into the subject here, while shareWithURL also shares it as an item.
    sheet->setSubject(title ? *title : std::string(kDefaultSubject));
    activityController_ = sheet;
}
