#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {

// A guest session of the social network: what lets the app read public
// timelines without a reader's account.
class SocialGuestSession : public Object {
public:
    explicit SocialGuestSession(std::string guestToken) : guestToken_(std::move(guestToken)) {}
    const std::string& guestToken() const { return guestToken_; }
    std::string className() const override { return "SocialGuestSession"; }

private:
    std::string guestToken_;
};

// The crash-report and social-network kit as the app uses it: started with
// its kits (the social-network client and the crash reporter), the client
// started with the app's consumer key and secret, and a guest login.
//
// The default records every call in the KitRecorder under "SocialNetwork"
// (key and secret redacted; no token is ever recorded). The guest login
// answers on the main queue as scripted for ("SocialNetwork",
// "logInGuest"): success gives a session, failure its error.
class SocialNetworkKit : public std::enable_shared_from_this<SocialNetworkKit> {
public:
    using GuestLoginCompletion = std::function<void(const std::shared_ptr<SocialGuestSession>& session, const ErrorPtr& error)>;

    virtual ~SocialNetworkKit() = default;
    static std::shared_ptr<SocialNetworkKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<SocialNetworkKit> kit);

    // The crash-report kit with the kits it carries, by name.
    virtual void startWithKits(std::vector<std::string> kits);
    // startWithConsumerKey:consumerSecret: of the social-network client.
    virtual void startWithConsumerKey(const std::string& consumerKey, const std::string& consumerSecret);
    virtual void logInGuest(GuestLoginCompletion completion);

    const std::vector<std::string>& startedKits() const { return kits_; }
    const std::string& consumerKey() const { return consumerKey_; }
    const std::string& consumerSecret() const { return consumerSecret_; }
    // The session of the last successful guest login.
    std::shared_ptr<SocialGuestSession> guestSession() const { return guestSession_; }

private:
    std::vector<std::string> kits_;
    std::string consumerKey_;
    std::string consumerSecret_;
    std::shared_ptr<SocialGuestSession> guestSession_;
    int logins_ = 0;
};

}  // namespace platform
