/*
 * Turns web addresses and typed dictionaries into link objects and shows the screen a link opens.
 * A web address is judged at once, by host first and then by path, while a dictionary answers
 * through a completion on the main queue, after a look-up for videos and streams. Following a link
 * builds its screen and hands it to the front navigation or the reveal controller according to the
 * link's kind. If the shell is not up yet, the link waits in a shared one-place store until the
 * launch code asks for it. A null link from either parser means there is nothing to follow.
 */
#include "links/ZTRDeepLink.h"

#include <stdexcept>
#include <vector>

#include "common/utilities/ZTRAlertPresenter.h"
#include "common/utilities/ZTRWindowPresentations.h"
#include "links/ZTRExternalLink.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRLinkShell.h"
#include "links/ZTRLinkTypes.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "model_managers/ZTRSlugToPIdManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"
#include "platform/net/HTTPRequest.h"
#include "platform/text/RegularExpression.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "settings/ZTRSettings.h"

using platform::Value;

namespace {

// The link a follow before the launch hand-over keeps for later.
struct ZTRDeepLinkPending {
    // There is room for one link only: a second link kept before the hand-over replaces the first.
    std::shared_ptr<ZTRDeepLink> link;
};

std::shared_ptr<ZTRDeepLinkPending> deepLinkPending() {
    static platform::SharedInstance<ZTRDeepLinkPending> instance;
    return instance.get();
}

// A case-sensitive regular-expression search of a fixed pattern.
bool deepLinkContains(const std::string& text, const std::string& pattern) {
    // A pattern that does not compile counts as no match. Slashes have no special meaning in a
    // pattern, so "/news/" matches those characters anywhere in the text.
    auto regex = platform::RegularExpression::regularExpressionWithPattern(pattern);
    return regex && regex->firstMatchInString(text).has_value();
}

// The host is the link host itself or one of its subdomains; letter case
// does not count in host names, nor does the one dot that spells a name
// fully qualified.
bool deepLinkHostIsUnder(const std::string& host, const std::string& linkHost) {
    std::string h = platform::strings::asciiLowercase(host);
    // Only one dot is dropped: "ztrnews.example." equals the plain name afterwards, while a name
    // ending in two dots still fails the comparison.
    if (!h.empty() && h.back() == '.') h.pop_back();
    std::string domain = platform::strings::asciiLowercase(linkHost);
    // An empty domain would be a suffix of every host, so it matches nothing. The length test also
    // keeps the unsigned subtractions below from wrapping around.
    if (domain.empty() || h.size() < domain.size()) return false;
    if (h == domain) return true;
    return h.size() > domain.size() && h.compare(h.size() - domain.size(), domain.size(), domain) == 0 &&
           h[h.size() - domain.size() - 1] == '.';
}

// Whether the address's authority carries user info, even an empty one.
bool deepLinkHasUserInfo(const std::string& url) {
    std::size_t start = url.find("//");
    if (start == std::string::npos) return false;
    std::size_t end = url.find_first_of("/?#", start + 2);
    return url.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2).find('@') !=
           std::string::npos;
}

// A missing value, or one that is not a string, becomes empty text, so callers need no null check.
std::string deepLinkText(const Value& value) {
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

void deepLinkRequestError(const platform::ErrorPtr& error) {
    ZTRAlertPresenter::showAlert(ZTRDeepLink::kRequestErrorTitle, error ? error->localizedDescription() : "",
                                 ZTRDeepLink::kRequestErrorAction);
}

// A spinner in the middle of the topmost screen while a link waits for its
// look-up, so that the reader sees the link was taken; nullptr without a window.
std::shared_ptr<platform::UIActivityIndicatorView> deepLinkShowSpinner() {
    auto window = platform::UIApplication::sharedApplication()->keyWindow();
    if (!window) return nullptr;
    std::shared_ptr<platform::UIView> view;
    // The loop keeps overwriting the view, so the last controller with a loaded one wins. Alerts
    // are passed over so that the spinner does not land inside an alert box, and viewIfLoaded
    // avoids forcing a view to load just to carry it.
    for (const auto& controller : window->visibleControllers())
        if (!std::dynamic_pointer_cast<platform::UIAlertController>(controller))
            if (auto loaded = controller->viewIfLoaded()) view = loaded;
    if (!view) return nullptr;
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::Gray);
    auto bounds = view->bounds();
    // A subview is placed in its parent's bounds coordinates, so the bounds' own middle is used,
    // which also holds for a view whose bounds origin has scrolled. The position is set once and
    // does not follow a later resize.
    spinner->setCenter({bounds.midX(), bounds.midY()});
    view->addSubview(spinner);
    spinner->startAnimating();
    return spinner;
}

void deepLinkHideSpinner(const std::shared_ptr<platform::UIActivityIndicatorView>& spinner) {
    // Null is what showing returns when there was no window or loaded view, so callers can pass
    // the result on unchecked.
    if (!spinner) return;
    spinner->stopAnimating();
    spinner->removeFromSuperview();
}

// The link a dictionary names that needs no lookup; nullptr for none.
std::shared_ptr<ZTRDeepLink> deepLinkDecidedAtOnce(const std::string& typeName, const Value& slugValue) {
    if (typeName == "_debug") {
        if (ZTRDeepLink::internalBuildEnabled()) return std::make_shared<ZTRInternalSettingsLink>();
        ZTR_LOG(TRACE, "Internal settings link ignored: not an internal build");
        return nullptr;
    }
    const std::string* rawSlug = slugValue.asString();
    // Only a slug that is present and empty means the front door. A news link whose slug is
    // missing or not a string falls through and is refused below.
    if (typeName == "news" && rawSlug && rawSlug->empty()) return std::make_shared<ZTRFrontDoorLink>();
    // The type is checked before the slug, so an unknown type ends quietly instead of being logged
    // as a bad slug. A new type has to be added both here and to the returns below.
    bool known = typeName == "news" || typeName == "media" || typeName == "pictures" || typeName == "feature" ||
                 typeName == "show";
    if (!known) return nullptr;
    auto slug = rawSlug ? ZTRDeepLink::pathSegmentSlug(*rawSlug) : std::nullopt;
    if (!slug) {
        ZTR_LOG(TRACE, "Link ignored: slug %@ is not one path segment", slugValue);
        return nullptr;
    }
    if (typeName == "news") return std::make_shared<ZTRNewsLink>(*slug);
    if (typeName == "media") return std::make_shared<ZTRMediaLink>(*slug);
    if (typeName == "pictures") return std::make_shared<ZTRPicturesLink>(*slug);
    if (typeName == "feature") return std::make_shared<ZTRFeatureLink>(*slug);
    // Only "show" can reach this line. A type added to the list above without its own return would
    // open as a show.
    return std::make_shared<ZTRShowLink>(*slug);
}

void deepLinkDeliverLater(ZTRDeepLink::Completion completion, std::shared_ptr<ZTRDeepLink> link) {
    // Even an answer known at once goes through the queue, so the completion does not run inside
    // the caller's own call to the parser.
    platform::DispatchQueue::main()->async([completion = std::move(completion), link = std::move(link)] {
        if (completion) completion(link);
    });
}

}  // namespace

std::optional<std::string> ZTRDeepLink::pathSegmentSlug(std::string_view text) {
    // Cutting comes before checking: "a?b/c" becomes "a" and is accepted, while "?x" becomes empty
    // and is refused. With neither mark present the whole text is kept.
    std::string_view segment = text.substr(0, text.find_first_of("?#"));
    if (segment.empty() || segment == "." || segment == ".." || segment.find('/') != std::string_view::npos)
        return std::nullopt;
    return std::string(segment);
}

bool ZTRDeepLink::internalBuildEnabled() {
    Value flag = ZTRSettings::shared()->dictionary().isDictionary()
                     ? ZTRSettings::shared()->dictionary()[kInternalBuildSettingsKey]
                     : Value();
    // A flag that is absent, or that is an array or dictionary, counts as off.
    return (flag.isNumber() || flag.isString()) && flag.boolValue();
}

std::string ZTRDeepLink::linkHost(const char* name, const char* fallback) {
    Value settings = ZTRSettings::shared()->dictionary();
    Value hosts = settings.isDictionary() ? settings[kLinkHostsSettingsKey] : Value();
    Value host = hosts.isDictionary() ? hosts[name] : Value();
    // Settings that are no dictionary, a missing host table, a missing name and an empty host all
    // end in the fallback. The settings are read on every call, so nothing here is cached.
    return host.isString() && !host.stringValue().empty() ? host.stringValue() : std::string(fallback);
}

std::shared_ptr<ZTRDeepLink> ZTRDeepLink::parseWithURL(std::string_view url, long navigationType) {
    return parseWithRequest(platform::HTTPRequest(std::string(url)), navigationType);
}

std::shared_ptr<ZTRDeepLink> ZTRDeepLink::parseWithRequest(const platform::HTTPRequest& request, long navigationType) {
    const std::string& s = request.url;
    ZTR_LOG(TRACE, "Parser URL: %@", s);
    auto parsed = platform::URL::parse(s);
    // Navigations other than a tapped link are dropped unless they go to the social host exactly,
    // subdomains not included. With the default hosts, such an address passes this test and then
    // becomes an external link below.
    if (navigationType != 0) {
        if (!parsed || platform::strings::asciiLowercase(parsed->host()) != linkHost("SocialWeb", kSocialWebHost))
            return nullptr;
    }
    // Only the address's own host says whose content it is: a link host named
    // in its path or query, or spelt with other characters in place of its
    // dots, is someone else's page. User info is refused so that nothing
    // before an "@" can pass for the host.
    bool ours = parsed && !parsed->host().empty() && !deepLinkHasUserInfo(s);
    if (ours && deepLinkHostIsUnder(parsed->host(), linkHost("ShortLink", kShortLinkHost)))
        return std::make_shared<ZTRLiveLink>();
    // Worked out before the site test because the default streaming host is itself a subdomain of
    // the site. Such an address goes on to the path tests, so "/news/" on it still gives a news
    // link; a streaming host outside the site is answered as live right away.
    bool streaming = ours && deepLinkHostIsUnder(parsed->host(), linkHost("Streaming", kStreamingHost));
    if (!ours || !deepLinkHostIsUnder(parsed->host(), linkHost("Site", kSiteDomain))) {
        if (streaming) return std::make_shared<ZTRLiveLink>();
        return ZTRExternalLink::linkWithURL(s);
    }
    std::vector<std::string> components = platform::strings::split(s, "/");

    std::string rawSlug = components.size() >= 5 ? components[4] : std::string();
    // The declared return type lets the makers below return different link classes. An address
    // without a usable slug, such as one ending in "/news/", gives no link at all rather than the
    // front door.
    auto withSlug = [&](auto make) -> std::shared_ptr<ZTRDeepLink> {
        auto slug = pathSegmentSlug(rawSlug);
        if (!slug) {
            ZTR_LOG(TRACE, "Link ignored: slug %@ is not one path segment", rawSlug);
            return nullptr;
        }
        return make(*slug);
    };
    // The path tests run in order and the first hit wins, so an address holding both "/news/" and
    // "/videos/" is a news link.
    if (deepLinkContains(s, "/news/"))
        return withSlug([](const std::string& slug) { return std::make_shared<ZTRNewsLink>(slug); });
    if (deepLinkContains(s, "/media/"))
        return withSlug([](const std::string& slug) { return std::make_shared<ZTRMediaLink>(slug); });
    if (deepLinkContains(s, "/pictures/"))
        return withSlug([](const std::string& slug) { return std::make_shared<ZTRPicturesLink>(slug); });
    if (deepLinkContains(s, "/feature/"))
        return withSlug([](const std::string& slug) { return std::make_shared<ZTRFeatureLink>(slug); });
    if (deepLinkContains(s, "/videos/")) {
        return withSlug([&](const std::string& slug) {
            // The media id is the component after the slug. The permalink is cut
            // before that component rather than stripped of every copy of the
            // id, which would also eat into a slug that contains it.
            std::string mpxId;
            std::string permalink = s;
            if (components.size() >= 6) {
                const std::string& last = components[5];
                mpxId = last.substr(0, last.find_first_of("?#"));
                if (!mpxId.empty()) {
                    std::vector<std::string> kept(components.begin(), components.begin() + 5);
                    permalink = platform::strings::join(kept, "/") + "/";
                }
            }
            return std::make_shared<ZTRVideosLink>(mpxId, permalink, platform::strings::replaceAll(slug, "-", " "));
        });
    }
    if (deepLinkContains(s, "/search/"))
        return withSlug([](const std::string& slug) { return std::make_shared<ZTRSearchLink>(slug); });
    // A streaming address that matched none of the paths above ends here as live; what remains of
    // the site, its home page included, opens the front door.
    if (deepLinkContains(s, "/live/") || streaming) return std::make_shared<ZTRLiveLink>();
    return std::make_shared<ZTRFrontDoorLink>();
}

void ZTRDeepLink::parseWithDictionary(const Value& dictionary, Completion completion) {
    // Anything but a dictionary yields an empty type name, which runs down to the last line and
    // completes with no link.
    Value typeNameValue = dictionary.isDictionary() ? dictionary["typeName"] : Value();
    Value slugValue = dictionary.isDictionary() ? dictionary["slug"] : Value();
    std::string typeName = deepLinkText(typeNameValue);

    if (typeName == "videos") {
        const std::string* rawSlug = slugValue.asString();
        auto slug = rawSlug ? pathSegmentSlug(*rawSlug) : std::nullopt;
        if (!slug) {
            ZTR_LOG(TRACE, "Link ignored: slug %@ is not one path segment", slugValue);
            deepLinkDeliverLater(std::move(completion), nullptr);
            return;
        }
        // The slug becomes part of a request path, hence the encoding. The spinner is created
        // while the callback's captures are set up, so it is already showing when the look-up
        // starts, and it stays until the callback runs.
        ZTRSlugToPIdManager::loadModel(platform::percentEncodePathSegment(*slug),
                                       [completion = std::move(completion), spinner = deepLinkShowSpinner()](
                                           const Value& result, const platform::ErrorPtr& error) {
                                           deepLinkHideSpinner(spinner);
                                           std::shared_ptr<ZTRDeepLink> link;
                                           if (error) {
                                               deepLinkRequestError(error);
                                           } else if (result.isDictionary()) {
                                               link = std::make_shared<ZTRVideosLink>(
                                                   deepLinkText(result["mpxPublicId"]),
                                                   deepLinkText(result["permalink"]),
                                                   deepLinkText(result["headline"]));
                                           }
                                           // Runs on every outcome: after an error, or a result
                                           // that is not a dictionary, the link is still null and
                                           // the caller hears so. The completion is copied because
                                           // a lambda's captures are const by default.
                                           deepLinkDeliverLater(completion, link);
                                       });
        return;
    }
    if (typeName == "ztrn") {
        // The slug names a recorded segment; without one the live stream plays.
        Value dvrId;
        // Unlike a video, a stream needs no slug: a missing, non-string or empty one leaves the id
        // unset. One that is present but malformed is refused before any request is made.
        if (const std::string* rawSlug = slugValue.asString(); rawSlug && !rawSlug->empty()) {
            auto slug = pathSegmentSlug(*rawSlug);
            if (!slug) {
                ZTR_LOG(TRACE, "Link ignored: slug %@ is not one path segment", slugValue);
                deepLinkDeliverLater(std::move(completion), nullptr);
                return;
            }
            dvrId = Value(*slug);
        }
        // The look-up ends at the requests' time-out at the latest, which takes the spinner away.
        ZTRLivestreamManager::loadModel(std::nullopt, [completion = std::move(completion), dvrId,
                                                       spinner = deepLinkShowSpinner()](
                                                          const Value& result, const platform::ErrorPtr& error) {
            deepLinkHideSpinner(spinner);
            std::shared_ptr<ZTRDeepLink> link;
            if (error) {
                deepLinkRequestError(error);
            } else if (result.isArray()) {
                // A stream look-up has to answer with an array, where a video look-up has to
                // answer with a dictionary; another shape gives no link and no alert.
                link = std::make_shared<ZTRLiveLink>(result, dvrId);
            }
            deepLinkDeliverLater(completion, link);
        });
        return;
    }
    deepLinkDeliverLater(std::move(completion), deepLinkDecidedAtOnce(typeName, slugValue));
}

std::shared_ptr<platform::UIViewController> ZTRDeepLink::navigateToVC() { throw std::logic_error(kAbstractMessage); }

void ZTRDeepLink::follow() {
    // Tested first, so a link with an alert message is neither shown nor kept for later.
    if (!alertMessage().empty()) return;
    if (followInShell()) return;
    // A link not held by a shared pointer cannot be kept; it is dropped.
    auto self = std::static_pointer_cast<ZTRDeepLink>(weak_from_this().lock());
    ZTR_LOG(INFO, "No reveal controller yet: %@ is %@", className(),
            self ? "kept until the launch hand-over" : "dropped");
    if (self) deepLinkPending()->link = self;
}

bool ZTRDeepLink::followPendingLink() {
    // The store is emptied before the link is followed, because following puts the link back when
    // the shell is still missing; clearing afterwards would lose it. The result is true even then,
    // as it says only that a link was waiting.
    auto link = std::move(deepLinkPending()->link);
    deepLinkPending()->link.reset();
    if (!link) return false;
    link->follow();
    return true;
}

std::shared_ptr<ZTRDeepLink> ZTRDeepLink::pendingLink() { return deepLinkPending()->link; }

bool ZTRDeepLink::followInShell() {
    auto reveal = ZTRLinkShell::revealController();
    auto front = ZTRLinkShell::frontNavigationController(reveal);
    if (!reveal || !front) return false;

    // Build first: a screen nobody registered leaves the shell as it is.
    auto screen = navigateToVC();
    // True means the link is dealt with, though nothing is shown. False would make follow() keep
    // it for a later try.
    if (!screen) return true;

    // A controller can present only one other at a time, so what is already presented goes first,
    // without animation to keep it from overlapping the next transition.
    if (front->presentedViewController()) front->dismissViewControllerAnimated(false);
    // The reader's start page stays under whatever the link opens: only a
    // screen above it (an earlier link's) makes way, so back leads home.
    if (ZTRLinkShell::topIsAboveStartPage(*front)) front->popViewControllerAnimated(true);
    if (auto live = std::dynamic_pointer_cast<ZTRLiveLinkDestination>(front->presentedViewController()))
        live->clearVideo();

    bool presented = false;
    // The kinds are separate base classes, so the cast goes sideways from this object to whichever
    // its concrete class also inherits. The first match decides, and a link of none of these kinds
    // has its screen built but not shown.
    if (dynamic_cast<ZTRInternalLink*>(this)) {
        ZTR_LOG(DEBUG, "%@: %@ pushed on the front navigation", className(), screen->className());
        front->pushViewController(screen, true);
    } else if (dynamic_cast<ZTRStreamLink*>(this) || dynamic_cast<ZTRDirectLink*>(this)) {
        ZTR_LOG(DEBUG, "%@: %@ presented over the reveal controller", className(), screen->className());
        reveal->presentViewController(screen, true);
        presented = true;
    } else if (dynamic_cast<ZTRExternalLink*>(this)) {
        ZTR_LOG(DEBUG, "%@: %@ presented over the front navigation", className(), screen->className());
        front->presentViewController(screen, true);
        presented = true;
    }
    // The link's screen has the window now (unless the presentation was refused).
    if (presented && screen->presentingViewController()) ZTRWindowPresentations::linkScreenPresented();
    return true;
}
