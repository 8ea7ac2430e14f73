#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableViewController.h"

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
    // Posts of a timeline: an array of {"author", "text", "date"} dictionaries.
    using TimelineCompletion = std::function<void(const Value& posts, const ErrorPtr& error)>;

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

    // The public timeline of an account. Answers as scripted for
    // ("SocialNetwork", "userTimeline") with an array of posts; unscripted,
    // from "<timelineHost><screen name>.json" when a host is set (over the
    // HTTP client, TLS verified), else an empty timeline.
    virtual void userTimeline(const std::string& screenName, TimelineCompletion completion);
    // Where the unscripted stand-in reads timelines (the local feed host).
    void setTimelineHost(std::string host) { timelineHost_ = std::move(host); }
    const std::string& timelineHost() const { return timelineHost_; }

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
    std::string timelineHost_;
    std::shared_ptr<class HTTPSession> timelineSession_;
};

// The kit's user-timeline data source: one account's posts.
class SocialUserTimelineDataSource : public Object {
public:
    SocialUserTimelineDataSource(std::string screenName, std::shared_ptr<SocialNetworkKit> client)
        : screenName_(std::move(screenName)), client_(std::move(client)) {}
    const std::string& screenName() const { return screenName_; }
    void loadPosts(SocialNetworkKit::TimelineCompletion completion);
    std::string className() const override { return "SocialUserTimelineDataSource"; }

private:
    std::string screenName_;
    std::shared_ptr<SocialNetworkKit> client_;
};

// The kit's timeline screen: the data source's posts, newest first, one row
// each; loading errors show as a line in the list.
class SocialTimelineViewController : public UITableViewController {
public:
    static constexpr const char* kPostCell = "PostCell";
    void setDataSource(std::shared_ptr<SocialUserTimelineDataSource> dataSource) { timelineDataSource_ = std::move(dataSource); }
    std::shared_ptr<SocialUserTimelineDataSource> timelineDataSource() const { return timelineDataSource_; }
    const Value& posts() const { return posts_; }
    const std::string& loadError() const { return loadError_; }

    void viewDidLoad() override;
    void refresh();
    std::optional<long> numberOfSectionsInTableView(UITableView&) override { return 1; }
    long numberOfRowsInSection(UITableView&, long) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const IndexPath& indexPath) override;
    std::string className() const override { return "SocialTimelineViewController"; }

private:
    std::shared_ptr<SocialUserTimelineDataSource> timelineDataSource_;
    Value posts_ = Value::array();
    std::string loadError_;
};

}  // namespace platform
