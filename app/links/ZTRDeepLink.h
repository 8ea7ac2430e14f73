#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
struct HTTPRequest;
class UIViewController;
}  // namespace platform

// Links whose screen is pushed on the front navigation controller.
class ZTRInternalLink {
public:
    virtual ~ZTRInternalLink() = default;
    virtual const std::string& slug() const = 0;
};
// Video and live links: presented over the reveal controller.
class ZTRStreamLink {
public:
    virtual ~ZTRStreamLink() = default;
};
// Links to whole sections: presented over the reveal controller.
class ZTRDirectLink {
public:
    virtual ~ZTRDirectLink() = default;
};

// A link from outside the normal navigation: it knows the screen it opens
// and how that screen is shown. Made by the two parsers, followed once.
class ZTRDeepLink : public platform::Object {
public:
    using Completion = std::function<void(const std::shared_ptr<ZTRDeepLink>& link)>;

    static constexpr const char* kAbstractMessage = "Must be implemented by subclass.";
    static constexpr const char* kRequestErrorTitle = "Request Error";
    static constexpr const char* kRequestErrorAction = "OK";

    // The hosts the web-link parser knows, from the settings' "LinkHosts"
    // ("ShortLink", "Site", "Streaming", "SocialWeb"); these are the values
    // used where a settings file names none. An address is the app's own
    // only when its host is one of them or a subdomain of one.
    static constexpr const char* kShortLinkHost = "ztrn.to";
    static constexpr const char* kSiteDomain = "ztrnews.example";
    static constexpr const char* kStreamingHost = "live.ztrnews.example";
    static constexpr const char* kSocialWebHost = "social.example";
    static constexpr const char* kLinkHostsSettingsKey = "LinkHosts";
    static std::string linkHost(const char* name, const char* fallback);

    // The settings key that lets "_debug" links open the internal settings
    // screen; off (or absent) in a shipped build.
    static constexpr const char* kInternalBuildSettingsKey = "InternalBuild";

    // parseWithRequest:navigationType: the link for a web-view navigation
    // (0 is a tapped link), or nullptr.
    static std::shared_ptr<ZTRDeepLink> parseWithRequest(const platform::HTTPRequest& request, long navigationType);
    static std::shared_ptr<ZTRDeepLink> parseWithURL(std::string_view url, long navigationType = 0);
    // parseWithDictionary:completion: the link for {"typeName", "slug"}; the
    // completion runs once, later, on the main queue (videos and live links
    // after their lookup), with nullptr when there is no link.
    static void parseWithDictionary(const platform::Value& dictionary, Completion completion);

    // One path segment or nothing: the text is cut at its first "?" or "#";
    // empty, ".", ".." and anything holding "/" are refused.
    static std::optional<std::string> pathSegmentSlug(std::string_view text);
    static bool internalBuildEnabled();

    // Shows the link's screen over the shell. A link with an alert message
    // is skipped; a screen nobody registered changes nothing. Before the
    // launch hand-over there is no reveal controller yet: the link is kept
    // and followed by followPendingLink().
    void follow();
    // The link kept by a follow before the hand-over, followed now (once).
    static bool followPendingLink();
    static std::shared_ptr<ZTRDeepLink> pendingLink();

    // The controller to show, new on every call; abstract here.
    virtual std::shared_ptr<platform::UIViewController> navigateToVC();
    // Why the link cannot be followed; empty when it can.
    virtual std::string alertMessage() const { return ""; }

    std::string className() const override { return "ZTRDeepLink"; }

private:
    // Follows now; false when the shell has no reveal controller yet.
    bool followInShell();
};

using ZTRDeepLinkPtr = std::shared_ptr<ZTRDeepLink>;
