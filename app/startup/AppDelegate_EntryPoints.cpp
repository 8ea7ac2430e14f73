// What the system hands the running app from outside: the URL scheme,
// hand-off activities, pushes, quick actions, remote control and the
// watch's transfers. Everything that opens content ends in handleNotification.

#include "common/utilities/ZTRDateUtility.h"
#include "live/ZTRRadioPlayer.h"
#include "main/ZTRUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ExperimentKit.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/kits/PushBackEndKit.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "model_managers/ZTRVersionManager.h"
#include "startup/AppDelegate.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

namespace {

// The first path segment of a path ("/a/b" gives "a"); empty when there is none.
std::string firstPathSegment(const std::string& path) {
    // The path has to begin with "/": splitting "/a/b" gives "", "a" and "b", so the first segment
    // sits at index 1. A lone "/" gives an empty result.
    if (path.empty()) return {};
    auto pieces = platform::strings::split(path, "/");
    return pieces.size() > 1 ? pieces[1] : std::string();
}

// The shape in which this file's entry points pass on a type and a slug. Neither value is checked
// here, so followLink receives whatever the caller had.
Value linkDictionary(const Value& typeName, const Value& slug) {
    return Value::dictionary({{"typeName", typeName}, {"slug", slug}});
}

}  // namespace

// The flag is written before the link is followed, so code run by followLink already sees the
// deep-linking state. It stays set until the app enters the background.
void AppDelegate::handleNotification(const Value& urlOrDictionary) {
    platform::UserDefaults::standard()->setBool(true, kIsDeeplinkingKey);
    // Lets the screen dim and lock again, in case something shown earlier had kept it awake.
    platform::UIApplication::sharedApplication()->setIdleTimerDisabled(false);
    followLink(urlOrDictionary);
}

// A link of the app's own scheme is always reported as handled. Any other text, including text
// that does not parse as a URL, is offered to the experiment kit, and only its refusal gives
// false.
std::optional<bool> AppDelegate::openURL(platform::UIApplication&, const std::string& text, const Value& options) {
    auto url = platform::URL::parse(text);
    if (url && url->scheme() == kURLScheme) {
        Value sourceApplication = options.isDictionary() ? options[kSourceApplicationKey] : Value();
        if (auto tracker = kochavaTracker()) {
            tracker->sendDeepLink(url->absoluteString(), sourceApplication.isString() ? sourceApplication.string() : "");
        }
        std::string slug = firstPathSegment(url->path());
        handleNotification(linkDictionary(url->host(), slug));
        // A link without a slug is tracked with an empty context, not with a slug of "".
        Value context = slug.empty() ? Value() : Value::dictionary({{"slug", slug}});
        platform::MarketingAnalyticsKit::shared()->trackAction(
            "trackDeepLink", NSDictionary_ZTRAdobeAnalyticsContext::deeplinkWithContext(context));
        return true;
    }
    if (platform::ExperimentKit::shared()->handleURL(text)) return true;
    ZTR_LOG(WARNING, "The URL `%@' can not be opened with ZTRNews.", text);
    return false;
}

// Returns true once the activity type is recognised, even when no link could be formed from it.
// False is kept for a value that is not a dictionary and for unknown types.
std::optional<bool> AppDelegate::continueUserActivity(platform::UIApplication&, const Value& activity) {
    if (!activity.isDictionary()) return false;
    Value type = activity["activityType"];
    std::string kind = type.isString() ? type.string() : std::string();
    Value userInfo = activity["userInfo"];
    if (kind == kWebBrowsingActivity) {
        Value page = activity["webpageURL"];
        // A string is turned into a URL value because handleNotification tells links apart by
        // kind. Anything else is passed on as it is.
        handleNotification(page.isString() ? Value::urlWithString(page.string()) : page);
        return true;
    }
    if (kind == kSpotlightActivity) {
        ZTR_LOG(TRACE, "continue user activity with searchable item %@", userInfo);
        Value identifier = userInfo.isDictionary() ? userInfo[kSpotlightIdentifierKey] : Value();
        // "article/my-story" gives the type "article" and the slug "my-story"; pieces after the
        // second are ignored.
        auto pieces = platform::strings::split(identifier.stringValue(), "/");
        // An identifier without "/" names no slug: it forms no link.
        if (pieces.size() < 2) return true;
        handleNotification(linkDictionary(pieces[0], pieces[1]));
        return true;
    }
    if (kind == kWatchNewsActivity || kind == kWatchLandingActivity) {
        // An empty dictionary stands in for missing user info, so the lookups below have something
        // to read. handleNotification still runs and marks the deep-linking state.
        Value info = userInfo.isDictionary() ? userInfo : Value::dictionary();
        ZTR_LOG(INFO, "NSUserActivity : %@", info["headline"]);
        handleNotification(linkDictionary(info["typeName"], info["slug"]));
        return true;
    }
    return false;
}

void AppDelegate::performActionForShortcutItem(platform::UIApplication&, const Value& shortcutItem,
                                               std::function<void(bool)> completion) {
    // Accepts the item as a dictionary or as the bare type.
    Value type = shortcutItem.isDictionary() ? shortcutItem["type"] : shortcutItem;
    // Nothing is opened here: the type is broadcast for observers to act on. The completion then
    // reports true whether or not one of them did.
    platform::NotificationCenter::defaultCenter().post(
        platform::Notification{kThreeDTouchInvokedNotification, type, Value()});
    if (completion) completion(true);
}

// Reached from checkVersion once no update is required. Systems before 10.0 register their
// settings directly; later ones go through the notification center and wait for its answer.
void AppDelegate::registerForRemoteNotifications() {
    auto registration = platform::RemoteNotificationRegistration::shared();
    // The comparison has to be numeric: as text "9.3" sorts after "10.0", but as a number it is
    // lower and takes the older path.
    if (ZTRVersionManager::compareNumerically(platform::UIDevice::currentDevice()->systemVersion(), "10.0") < 0) {
        unsigned types = platform::UNAuthorizationOptionBadge | platform::UNAuthorizationOptionSound |
                         platform::UNAuthorizationOptionAlert;
        registration->registerUserNotificationSettings(types, {}, [](unsigned) {
            platform::RemoteNotificationRegistration::shared()->registerForRemoteNotifications();
        });
        registration->registerForRemoteNotifications();
        return;
    }
    auto center = platform::UNUserNotificationCenter::currentNotificationCenter();
    // Set before permission is asked for, so that the first notification to arrive in the
    // foreground already reaches willPresentNotification.
    center->setDelegate(shared_from_this());
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    center->requestAuthorizationWithOptions(
        platform::UNAuthorizationOptionBadge | platform::UNAuthorizationOptionSound |
            platform::UNAuthorizationOptionAlert,
        [weak](bool, const platform::ErrorPtr& error) {
            // Only an error stops here. The granted flag is ignored, so a user who declines alerts
            // is still registered for a device token.
            if (error) return;
            // The notification center may answer on a background thread, while registration
            // belongs on the main one.
            platform::DispatchQueue::main()->async([weak] {
                platform::RemoteNotificationRegistration::shared()->registerForRemoteNotifications();
                if (auto self = weak.lock()) self->registerNotificationSettingsAndCategories();
            });
        });
}

void AppDelegate::registerNotificationSettingsAndCategories() {
    platform::UNNotificationCategory general;
    general.identifier = "GENERAL";
    general.options = platform::UNNotificationCategoryOptionCustomDismissAction;
    platform::UNNotificationCategory news;
    news.identifier = "NEWS";
    news.actions.push_back({"READ_ACTION", "Read", platform::UNNotificationActionOptionForeground});
    // This call replaces the whole set of categories, so a new one must be added to this list; a
    // second call elsewhere would remove these two.
    platform::UNUserNotificationCenter::currentNotificationCenter()->setNotificationCategories({general, news});
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(platform::UIApplication&,
                                                                   const std::string& token) {
    auto installation = platform::PushBackEndKit::shared()->currentInstallation();
    Value setting = ZTRUser::sharedUser()->pushNotificationSetting();
    // Only the string "NO" opts out; an unset value counts as consent. Opting out empties the
    // channels and leaves the stored token as it is, and the save below sends either result.
    if (setting.isString() && setting.string() == "NO") {
        installation->setChannels({});
    } else {
        installation->setDeviceTokenFromData(token);
        // Registration can succeed again on later launches, and adding the channel as unique keeps
        // it from being listed twice.
        installation->addUniqueChannel(kPushChannel);
    }
    installation->saveInBackground();
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(platform::UIApplication&,
                                                                   platform::ErrorPtr error) {
    ZTR_LOG(INFO, "didFailToRegisterForRemoteNotificationsWithError: %@",
            error ? error->localizedDescription() : std::string());
}

void AppDelegate::didReceiveRemoteNotification(platform::UIApplication& application, const Value& payload) {
    // An inactive app is usually one being opened from the notification, so its payload is
    // followed directly. In other states the user is asked first, and the payload waits in
    // userInfo_ for the answer.
    if (application.applicationState() != platform::UIApplicationState::Inactive) {
        userInfo_ = payload;
        presentPushAlert(payload);
        return;
    }
    if (!isWillResignActive_) handleNotification(payload);
}

void AppDelegate::presentPushAlert(const Value& payload) {
    Value aps = payload.isDictionary() ? payload["aps"] : Value();
    Value message = aps.isDictionary() ? aps["alert"] : Value();
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        kPushAlertTitle, message.isString() ? message.string() : message.stringValue(),
        platform::UIAlertControllerStyle::Alert);
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    alert->addAction(platform::UIAlertAction::actionWithTitle("Dismiss", platform::UIAlertActionStyle::Default,
                                                              [weak](platform::UIAlertAction&) {
                                                                  if (auto self = weak.lock())
                                                                      self->isPresentedAlertView_ = false;
                                                              }));
    alert->addAction(platform::UIAlertAction::actionWithTitle("Go", platform::UIAlertActionStyle::Default,
                                                              [weak](platform::UIAlertAction&) {
                                                                  auto self = weak.lock();
                                                                  if (!self) return;
                                                                  // Read when the button is pressed, not when the
                                                                  // alert was built. If push A shows the alert and
                                                                  // push B arrives while it is up, B replaces
                                                                  // userInfo_ without a second alert, and Go opens B.
                                                                  Value latest = self->userInfo_;
                                                                  self->handleNotification(latest);
                                                                  self->userInfo_ = Value();
                                                                  self->isPresentedAlertView_ = false;
                                                              }));
    // One alert at a time: the newer payload is already in userInfo_, so leaving here does not
    // lose it.
    if (isPresentedAlertView_) return;
    auto root = window_ ? window_->rootViewController() : nullptr;
    if (!root) return;
    // Prefers a controller shown over the root, then the root's last child; the root itself is not
    // used. With neither, no alert appears and the payload stays in userInfo_.
    auto presenter = root->presentedViewController();
    if (!presenter && !root->childViewControllers().empty()) presenter = root->childViewControllers().back();
    if (!presenter) return;
    presenter->presentViewController(alert, true, [weak] {
        // Set in the completion, so an alert that never gets on screen does not block later ones.
        if (auto self = weak.lock()) self->isPresentedAlertView_ = true;
    });
}

void AppDelegate::willPresentNotification(platform::UNUserNotificationCenter&,
                                          const platform::UNNotification& notification,
                                          std::function<void(unsigned options)> completionHandler) {
    ZTR_LOG(INFO, "User Info : %@", notification.userInfo);
    // Without these options the system would show nothing for a notification that arrives while
    // the app is in front.
    completionHandler(platform::UNNotificationPresentationOptionBadge | platform::UNNotificationPresentationOptionSound |
                      platform::UNNotificationPresentationOptionAlert);
}

void AppDelegate::handleActionWithIdentifier(const std::string& identifier, const Value&,
                                             std::function<void()> completionHandler) {
    if (identifier == "NEWS") ZTR_LOG(INFO, "notification action pressed");
    // The system waits for this call to know that the action is finished, so it is made for every
    // identifier.
    if (completionHandler) completionHandler();
}

void AppDelegate::remoteControlReceivedWithEvent(platform::UIApplication&, platform::UIEventSubtype subtype) {
    switch (subtype) {
        case platform::UIEventSubtype::RemoteControlPlay:
            ZTRRadioPlayer::sharedPlayer()->play();
            break;
        case platform::UIEventSubtype::RemoteControlPause:
            // Pause is carried out as a full stop; a later play command starts the player again
            // through play().
            ZTRRadioPlayer::sharedPlayer()->stop();
            break;
        case platform::UIEventSubtype::RemoteControlTogglePlayPause:
            ZTRRadioPlayer::sharedPlayer()->togglePlayPause();
            break;
        default:
            ZTR_LOG(TRACE, "app delegate  AV Unknown Event");
            break;
    }
}

// Runs on the watch session's thread. The settings sync gets every transfer, while the rest
// applies only to one that carries a bookmark dictionary.
void AppDelegate::didReceiveUserInfo(platform::WCSession&, const Value& userInfo) {
    platform::MarketingAnalyticsKit::shared()->syncSettings(userInfo);
    Value bookmark = userInfo.isDictionary() ? userInfo["bookmark"] : Value();
    if (!bookmark.isDictionary()) return;
    // The changes go into a copy, so the dictionary received from the watch stays as it was.
    Value copy = bookmark.mutableCopy();
    auto stamp = ZTRDateUtility::timestampForDate(bookmark["publishedDate"], bookmark["timezone"], false);
    // A date that cannot be converted is stored as an empty value, so the saved bookmark does not
    // keep the watch's original date text.
    copy.set("publishedDate", stamp ? Value(*stamp) : Value());
    // The save moves to the main thread, where the delegate does its other work. The lambda holds
    // only the copy, so the bookmark is saved even if the delegate has gone by then.
    platform::DispatchQueue::main()->async([copy] {
        Value slug = copy["slug"];
        if (ZTRUser::saveBookmarkFile(slug.stringValue(), copy, Value())) ZTR_LOG(INFO, "bookmark saved");
    });
}
