#include "platform/kits/SocialNetworkKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

namespace platform {
namespace {

constexpr const char* kSocialNetworkKitName = "SocialNetwork";

SharedInstance<SocialNetworkKit>& socialNetworkSlot() {
    static SharedInstance<SocialNetworkKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<SocialNetworkKit> SocialNetworkKit::shared() { return socialNetworkSlot().get(); }

void SocialNetworkKit::setShared(std::shared_ptr<SocialNetworkKit> kit) { socialNetworkSlot().set(std::move(kit)); }

void SocialNetworkKit::startWithKits(std::vector<std::string> kits) {
    Value names = Value::array();
    for (const auto& kit : kits) names.push(Value(kit));
    kits_ = std::move(kits);
    KitRecorder::shared()->record(kSocialNetworkKitName, "startWithKits", {names});
}

void SocialNetworkKit::startWithConsumerKey(const std::string& consumerKey, const std::string& consumerSecret) {
    consumerKey_ = consumerKey;
    consumerSecret_ = consumerSecret;
    KitRecorder::shared()->record(kSocialNetworkKitName, "startWithConsumerKey",
                                  {Value(kKitRedactedSecret), Value(kKitRedactedSecret)});
}

void SocialNetworkKit::logInGuest(GuestLoginCompletion completion) {
    KitRecorder::shared()->record(kSocialNetworkKitName, "logInGuest");
    auto answer = KitScript::shared()->next(kSocialNetworkKitName, "logInGuest");
    std::shared_ptr<SocialGuestSession> session;
    if (answer.succeeded())
        session = std::make_shared<SocialGuestSession>(answer.value.isString() ? answer.value.string()
                                                                               : "guest-" + std::to_string(++logins_));
    KitScript::deliver(DispatchQueue::main(), answer.delay,
                       [weakKit = weak_from_this(), session, answer, completion = std::move(completion)] {
                           if (auto kit = weakKit.lock(); kit && session) kit->guestSession_ = session;
                           if (!completion) return;
                           if (answer.failed())
                               completion(nullptr, answer.error);
                           else
                               completion(session, nullptr);
                       });
}

void SocialNetworkKit::userTimeline(const std::string& screenName, TimelineCompletion completion) {
    KitRecorder::shared()->record(kSocialNetworkKitName, "userTimeline", {Value(screenName)});
    auto fallback = KitAnswer::noFill();
    auto answer = KitScript::shared()->next(kSocialNetworkKitName, "userTimeline", fallback);
    if (answer.outcome == KitAnswer::Outcome::NoFill && !timelineHost_.empty()) {
        if (!timelineSession_) {
            timelineSession_ = std::make_shared<HTTPSession>();
            timelineSession_->requestSerializer().setMaximumBodyBytes(HTTPBodyLimits::kFeed);
        }
        timelineSession_->GET(
            timelineHost_ + screenName + ".json",
            [completion](const HTTPTaskPtr&, const Value& response) {
                Value posts = response.isDictionary() ? response["posts"] : Value();
                if (completion) completion(posts.isArray() ? posts : Value::array(), nullptr);
            },
            [completion](const HTTPTaskPtr&, const ErrorPtr& error) {
                if (completion) completion(Value(), error);
            });
        return;
    }
    KitScript::deliver(DispatchQueue::main(), answer.delay, [answer, completion = std::move(completion)] {
        if (!completion) return;
        if (answer.failed()) completion(Value(), answer.error);
        else completion(answer.value.isArray() ? answer.value : Value::array(), nullptr);
    });
}

void SocialUserTimelineDataSource::loadPosts(SocialNetworkKit::TimelineCompletion completion) {
    if (!client_) {
        if (completion) completion(Value::array(), nullptr);
        return;
    }
    client_->userTimeline(screenName_, std::move(completion));
}

void SocialTimelineViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    refresh();
}

void SocialTimelineViewController::refresh() {
    if (!timelineDataSource_) return;
    std::weak_ptr<SocialTimelineViewController> weak = shared<SocialTimelineViewController>();
    timelineDataSource_->loadPosts([weak](const Value& posts, const ErrorPtr& error) {
        auto self = weak.lock();
        if (!self) return;
        self->posts_ = posts.isArray() ? posts : Value::array();
        self->loadError_ = error ? error->localizedDescription() : std::string();
        self->tableView()->reloadData();
    });
}

long SocialTimelineViewController::numberOfRowsInSection(UITableView&, long) {
    if (!loadError_.empty()) return 1;
    return static_cast<long>(posts_.count());
}

std::shared_ptr<UITableViewCell> SocialTimelineViewController::cellForRowAtIndexPath(UITableView& tableView,
                                                                                     const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kPostCell);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, kPostCell);
    if (!loadError_.empty()) {
        cell->textLabel()->setText("Could not load the timeline: " + loadError_);
        return cell;
    }
    Value post = posts_.at(static_cast<std::size_t>(indexPath.row));
    auto text = [&](const char* key) {
        Value value = post.isDictionary() ? post[key] : Value();
        return value.isString() ? value.string() : std::string();
    };
    cell->textLabel()->setText("@" + text("author") + "  " + text("date"));
    if (auto detail = cell->detailTextLabel()) {
        detail->setText(text("text"));
        detail->setNumberOfLines(0);
    }
    return cell;
}

}  // namespace platform
