/*
 * Checks a provider's configuration, queues its loading work, copies configuration values into the
 * snapshot, rewrites ad calls and relays what the content item reports. Creation runs through a
 * factory that builds the object, tests the class of its configuration and returns null on a
 * mismatch; a custom deleter runs the clean-up before destruction. The provider does not keep the
 * player: it asks its delegate for it each time, so without a delegate, play, pause and seeks do
 * nothing. Events flow from the player item through the provider to the delegate, and playback
 * failures are filtered by a flag that the clean-up sets.
 */
#include "QOLMResourceProvider.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "NSString_QOLM.h"
#include "QOLM360Scene.h"
#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/URL.h"
#include "platform/media/CMTime.h"

using platform::Value;
using Provider = QOLMResourceProviderDelegate::Provider;

namespace {

// --- Text helpers of the ad-call substitution ---

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Every non-overlapping occurrence from the left, the replacement not searched again.
std::string replaceAll(const std::string& text, std::string_view pattern, std::string_view replacement,
                       bool ignoreCase) {
    // An empty pattern has to leave here: it would match at every position and advance by zero, so
    // the loop below would never end.
    if (pattern.empty() || text.size() < pattern.size()) return text;
    // Does no bounds check of its own, so the caller must first make sure that the whole pattern
    // fits at this position. With ignoreCase only A to Z are folded; other bytes must be equal.
    auto matchesAt = [&](std::size_t at) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            char a = text[at + i], b = pattern[i];
            if (ignoreCase ? asciiLower(a) != asciiLower(b) : a != b) return false;
        }
        return true;
    };
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // After a match the scan jumps over the whole pattern: "aaa" with "aa" replaced by "b"
        // gives "ba", since the second "a" is already consumed.
        if (i + pattern.size() <= text.size() && matchesAt(i)) {
            out.append(replacement);
            i += pattern.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Keeps empty pieces and returns at least one piece, even for empty text: "a&&b" at '&' gives "a",
// "", "b". Joining the pieces with the separator therefore restores the text exactly.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Runs one step past the last character, so that the end of the text closes the final piece
    // just as a separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

bool isBlank(const std::optional<std::string>& text) { return !text || NSString_QOLM::QOLM_isEmpty(*text); }

// Escapes exactly the 30 characters that would break the "cust_params" value
// apart; every other character stays as it is. Nothing for text that is not
// UTF-8.
std::optional<std::string> encodeCustomParameters(const std::string& text) {
    // '%' is in the set, so text that is already escaped gets escaped again: "%20" becomes
    // "%2520". Callers pass raw text.
    static constexpr std::string_view kEscaped = ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";
    return platform::percentEscapeCharacters(text, kEscaped);
}

std::string uniqueQueueName() {
    // One counter for the whole process, atomic so that providers creating their queues on
    // different threads still get different names. The first name ends in 1.
    static std::atomic<std::uint64_t> counter{0};
    return "com.ztr.qolm.provider.operations." + std::to_string(++counter);
}

}  // namespace

// --- Construction ---

std::shared_ptr<QOLMResourceProvider> QOLMResourceProvider::create() {
    // A new base configuration has exactly the class that the base provider expects, so it passes
    // the class check.
    return create(std::make_shared<QOLMResourceConfiguration>());
}

std::shared_ptr<QOLMResourceProvider> QOLMResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    return make<QOLMResourceProvider>(std::move(configuration));
}

// The scene is made even without a configuration, which lets the destructor use scene360_ without
// a null check. Both scene flags are copied here once; setResourceConfiguration does not copy them
// again.
QOLMResourceProvider::QOLMResourceProvider(ConstructionKey, QOLMResourceConfigurationPtr configuration)
    : resourceConfiguration_(std::move(configuration)), scene360_(std::make_unique<QOLM360Scene>()) {
    if (resourceConfiguration_) {
        scene360_->deviceMotionEnabled = resourceConfiguration_->deviceMotionEnabledFor360();
        scene360_->activateStereoscopicVideo = resourceConfiguration_->stereoscopic3DEnabledFor360();
    }
}

// Has to be defined where QOLM360Scene is a complete type, because the header only
// forward-declares it and the unique_ptr member must be able to delete it.
QOLMResourceProvider::~QOLMResourceProvider() {
    // A running panorama holds the provider only weakly; it ends with it.
    if (scene360_->panoramaTimer) scene360_->panoramaTimer->invalidate();
    // Motion updates are stopped before the manager is let go.
    if (scene360_->motionManager) scene360_->motionManager->stopDeviceMotionUpdates();
    scene360_->motionManager.reset();
}

// The deleter that make() gives to the shared pointer. By now no strong reference is left, so
// self() returns null and a tellDelegate call made during this cleanup() reaches nobody. A
// provider refused for its configuration passes through here too.
void QOLMResourceProvider::destroy(QOLMResourceProvider* provider) {
    // The most derived clean-up, which a base destructor could not reach.
    provider->cleanup();
    delete provider;
}

// Called by make() after construction and not from the constructor, where the virtual
// classForResourceConfig() and description() would not yet reach the subclass. The match is exact:
// a subclass of the expected configuration fails, and so does a null one, which is reported as
// "(null)".
bool QOLMResourceProvider::acceptsConfiguration() {
    QOLMResourceConfigurationClass expected = classForResourceConfig();
    if (resourceConfiguration_ && expected.isClassOf(*resourceConfiguration_)) return true;
    std::string given = resourceConfiguration_ ? resourceConfiguration_->className() : "(null)";
    auto error = platform::makeError(kQOLMErrorDomain, -1001,
                                     "Resource configuration failed for " + description() + ". Expected " +
                                         expected.name + ". Got " + given);
    // The notification has no sender, so an observer finds out about the failure from the error in
    // the dictionary.
    platform::NotificationCenter::defaultCenter().post(kQOLMResourceConfigurationFailed, Value(),
                                                       Value::dictionary({{kQOLMEventErrorKey, Value(error)}}));
    return false;
}

QOLMResourceConfigurationClass QOLMResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMResourceConfiguration>();
}

// Locking the weak reference gives null instead of throwing when no shared owner exists. Callers
// have to test the result.
std::shared_ptr<QOLMResourceProvider> QOLMResourceProvider::self() {
    return std::static_pointer_cast<QOLMResourceProvider>(weak_from_this().lock());
}

std::shared_ptr<QOLMPlayer> QOLMResourceProvider::sharedPlayer() {
    auto delegate = this->delegate();
    auto provider = self();
    if (!delegate || !provider) return nullptr;
    return delegate->playerForResourceProvider(provider);
}

// --- Operations ---

std::shared_ptr<platform::OperationQueue> QOLMResourceProvider::operatonQueue() {
    // The lock makes two threads that ask first at the same time share one queue. Callers get
    // their own reference and use it after the lock is released.
    std::lock_guard lock(queueMutex_);
    if (!operationQueue_) operationQueue_ = platform::OperationQueue::create(uniqueQueueName());
    return operationQueue_;
}

void QOLMResourceProvider::addOperation(std::shared_ptr<platform::Operation> operation) {
    if (operation) operatonQueue()->addOperation(std::move(operation));
}

// Goes through the accessor, so calling this before any operation was added creates an empty
// queue.
void QOLMResourceProvider::cancelAllOperations() { operatonQueue()->cancelAllOperations(); }

// --- Life cycle ---

void QOLMResourceProvider::cleanup() {
    // Uses the configuration set at this moment: the 360 parts are torn down here only if it still
    // asks for 360 video.
    if (resourceConfiguration_ && resourceConfiguration_->is360()) tearDown360();
    // Set after the 360 tear-down and before the observations end. From here on
    // reportPlaybackFailure() only logs, until reopenAfterCleanup() clears the flag.
    cleanedUp_ = true;
    observations_.clear();
}

void QOLMResourceProvider::observeNotification(std::string name, Value object,
                                               platform::NotificationCenter::Block block) {
    // The stored token keeps the observation going; clearing the list in cleanup() ends it.
    observations_.push_back(
        platform::NotificationCenter::defaultCenter().addObserver(std::move(name), std::move(object), std::move(block)));
}

void QOLMResourceProvider::postProviderNotification(const char* name) {
    auto provider = self();
    platform::NotificationCenter::defaultCenter().post(name, provider ? Value(provider) : Value());
}

void QOLMResourceProvider::kickOffResourceLoad() { postProviderNotification(kQOLMReourceLoadKickedOff); }

std::shared_ptr<QOLMPlayerItem> QOLMResourceProvider::resourcePlayerItem() { return nullptr; }

void QOLMResourceProvider::seekRequestedToStreamTime(double) {}

std::shared_ptr<QOLMVideoProgressInfo> QOLMResourceProvider::videoProgressInfoForPlayerTime(double playerTime,
                                                                                           double observerTime) {
    auto info = std::make_shared<QOLMVideoProgressInfo>();
    // With a player time of 30 and an observer time of 1700, live content reports 1700 and other
    // content 30. Without a configuration the content counts as not live.
    info->setCurrentTime(resourceConfiguration_ && resourceConfiguration_->live() ? observerTime : playerTime);
    info->setIsAd(false);
    info->setCurrenDAIAdPodTime(0);
    return info;
}

Value QOLMResourceProvider::adCuePoints() { return Value::array(); }

std::optional<std::string> QOLMResourceProvider::resolvedClosedCaptionURLString() {
    return resourceConfiguration_ ? resourceConfiguration_->sidecarClosedCaptionURLString() : std::nullopt;
}

std::optional<std::string> QOLMResourceProvider::resolvedContentURLString() { return std::nullopt; }

std::optional<std::string> QOLMResourceProvider::assetType() { return std::nullopt; }

void QOLMResourceProvider::applyModelToSnapshot(QOLMSnapshot& snapshot) {
    if (!resourceConfiguration_) return;
    const QOLMResourceConfiguration& c = *resourceConfiguration_;
    snapshot.setPartner(c.partner());
    // The one conditional field: a title already in the snapshot is kept, while the other values
    // are overwritten on each call.
    if (!snapshot.contentVideoTitle()) snapshot.setContentVideoTitle(c.videoTitle());
    snapshot.setSubscriptionStatus(c.subscriptionStatus());
    // A deep copy, so that later changes to the configuration's dictionary do not show up in a
    // snapshot already filled. The custom app properties below are copied for the same reason.
    snapshot.setSubscriptionStatusBucket(c.subscriptionStatusBucket().deepCopy());
    snapshot.setUserId(c.userId());
    snapshot.setVideoSubscriptionLevel(c.videoSubscriptionLevel());
    snapshot.setMediaId(c.mediaId());
    snapshot.setMediaAssetId(c.mediaAssetId());
    snapshot.setMediaAssetTypeId(c.mediaAssetTypeId());
    snapshot.setNetwk(c.netwk());
    snapshot.setAppSection(c.appSection());
    snapshot.setLive(c.live());
    snapshot.setLiveClip(c.liveClip());
    snapshot.setCustomAppProps(c.customAppProps().deepCopy());
    snapshot.setSidecarCaptioningIgnored(c.ignoreSidecarCaptioning());
    snapshot.setIs360(c.is360());
    snapshot.setIsFairplayProtected(c.isFairplayProtected());
}

// --- Play, pause, resume ---

void QOLMResourceProvider::play() {
    if (auto player = sharedPlayer()) player->play();
}

void QOLMResourceProvider::resume() {
    if (resourceConfiguration_ && resourceConfiguration_->is360())
        resume360();
    else
        play();
}

void QOLMResourceProvider::pause() {
    // 360 video is paused through its scene and returns here, so the shared player's own pause is
    // not called.
    if (resourceConfiguration_ && resourceConfiguration_->is360()) {
        pause360();
        return;
    }
    if (auto player = sharedPlayer()) player->pause();
}

// --- Ad-call token substitution ---

std::optional<std::string> QOLMResourceProvider::adCallTokenSubstitution(
    const std::optional<std::string>& adCallURLString, const std::optional<std::string>& mpxRefID,
    const std::optional<std::string>& partnerID) {
    if (!adCallURLString) return std::nullopt;
    // Stands in for a missing configuration, so the code below can read each value without null
    // checks.
    static const QOLMResourceConfiguration kEmpty;
    const QOLMResourceConfiguration& c = resourceConfiguration_ ? *resourceConfiguration_ : kEmpty;

    std::string url = *adCallURLString;
    std::string partner = partnerID.value_or("");
    // The bracketed form goes first; replacing the bare word first would leave its brackets in the
    // URL. A missing partner removes the token.
    url = replaceAll(url, "[PARTNER]", partner, true);
    url = replaceAll(url, "PARTNER", partner, true);

    // A reference passed in wins, even an empty one; the configuration's asset id is used only
    // when none was given.
    std::string reference = mpxRefID ? *mpxRefID : c.mediaAssetId().value_or("");
    for (std::string_view token : {"{mediaReferenceId}", "[MPXREFID]", "MPXREFID"})
        url = replaceAll(url, token, reference, true);
    // These tokens are removed, not filled, and unlike the ones above they must match in case.
    for (std::string_view token : {"{ptype}", "{VGUID}", "{SESSION}", "{SUB_SESSION}"})
        url = replaceAll(url, token, "", false);

    // Collects the raw targeting text from three sources in order: custom ad tags, ppid,
    // subscription bucket. Tags "a=b", ppid "7" and a bucket of level "gold" give
    // "a=b&ppid=7&level=gold". It stays unescaped until it is merged into the query.
    std::optional<std::string> custom = c.customAdTags();
    if (!isBlank(c.ppid())) {
        const std::string& ppid = *c.ppid();
        // The ppid goes out twice, as a parameter of its own here and within the custom targeting
        // below.
        url += "&ppid=" + ppid;
        custom = isBlank(custom) ? "ppid=" + ppid : *custom + "&ppid=" + ppid;
    }

    const Value& bucket = c.subscriptionStatusBucket();
    if (bucket.isDictionary() && bucket.count() > 0) {
        std::string pairs;
        for (const auto& [key, value] : bucket.dictRef())
            if (value.isString()) pairs += key + "=" + value.string() + "&";
        // Each pair was added with a trailing '&', so the ends are trimmed before joining. If the
        // bucket held no string values, pairs is empty and custom stays as it was.
        std::size_t first = pairs.find_first_not_of('&');
        pairs = first == std::string::npos ? std::string() : pairs.substr(first, pairs.find_last_not_of('&') - first + 1);
        if (!pairs.empty()) custom = isBlank(custom) ? pairs : *custom + "&" + pairs;
    }

    if (isBlank(custom)) return url;
    std::vector<std::string> pieces = split(url, '?');
    // Merging needs exactly one '?'. With none, or with a second one, the URL is returned with its
    // tokens replaced but without the merged targeting.
    if (pieces.size() != 2) return url;

    std::vector<std::string> items = split(pieces[1], '&');
    auto found = items.end();
    for (auto it = items.begin(); it != items.end(); ++it) {
        std::vector<std::string> parts = split(*it, '=');
        // Only an item with exactly one '=' matches. "cust_params=" counts, with an empty value,
        // but "cust_params=a=b" splits into three parts and does not, so a new item is added. The
        // first match ends the search.
        if (parts.size() == 2 && parts[0] == kQOLMCustomAdTagParam) {
            found = it;
            break;
        }
    }
    // With custom "k=v", a query without the parameter gains "cust_params=k%3Dv", while an
    // existing "cust_params=a%3D1" becomes "cust_params=a%3D1%26k%3Dv". If the text cannot be
    // encoded, the items stay as they are.
    if (found == items.end()) {
        if (auto encoded = encodeCustomParameters(*custom))
            items.push_back(std::string(kQOLMCustomAdTagParam) + "=" + *encoded);
    } else if (auto encoded = encodeCustomParameters("&" + *custom)) {
        // The value goes on with the encoded "&": "%26…".
        *found += *encoded;
    }

    // Items are joined in their old order, empty ones included, so the rest of the query comes out
    // unchanged.
    std::string result = pieces[0] + "?";
    for (std::size_t i = 0; i < items.size(); ++i) result += (i ? "&" : "") + items[i];
    return result;
}

// --- The content item's callbacks ---

void QOLMResourceProvider::playerItemDidStartPlayingContent(QOLMPlayerItem&) {
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
}

// Here the end of the content is also the end of the whole resource, so the delegate hears both,
// content first.
void QOLMResourceProvider::playerItemDidEndPlayingContent(QOLMPlayerItem&) {
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) {
        d.resourceProviderDidEndContent(p);
        d.resourceProviderDidEndPlayingResource(p);
    });
}

void QOLMResourceProvider::playerItemDidPlayOnUserRequest(QOLMPlayerItem&) {
    tellDelegate(
        [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidRespondToUserPlayRequest(p); });
}

void QOLMResourceProvider::playerItemDidPlayAfterAd(QOLMPlayerItem&) {
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) {
        d.resourceProviderDidRespondToPlayAfterAdRequest(p);
    });
}

void QOLMResourceProvider::playerItemDidPauseOnUserRequest(QOLMPlayerItem&) {
    tellDelegate(
        [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidRespondToUserPauseRequest(p); });
}

void QOLMResourceProvider::playerItemDidPauseForAd(QOLMPlayerItem&) {
    tellDelegate(
        [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidRespondToAdPauseRequest(p); });
}

void QOLMResourceProvider::playerItemDidTimeJump(QOLMPlayerItem&) {
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEncounterTimeJump(p); });
}

void QOLMResourceProvider::playerItemDidStall(QOLMPlayerItem&) {
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStallPlayback(p); });
}

void QOLMResourceProvider::playerItemDidResumePlaybackFromStall(QOLMPlayerItem&) {
    tellDelegate(
        [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidResumeFromStalledPlayback(p); });
}

// Goes through reportPlaybackFailure() and not straight to the delegate, so a failure arriving
// after cleanup() is dropped. The other item callbacks have no such filter.
void QOLMResourceProvider::playerItemDidFail(QOLMPlayerItem&) {
    reportPlaybackFailure(platform::makeError(kQOLMErrorDomain, -1002, "Player item asset failed to play"));
}

// The error must not be null, since the dropped case reads its description. The flag is atomic
// because a failure may arrive on another thread than the one that cleans up.
void QOLMResourceProvider::reportPlaybackFailure(const platform::ErrorPtr& error) {
    if (cleanedUp_) {
        qolmLog("Dropped an error of a provider that was cleaned up - " + error->localizedDescription());
        return;
    }
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.playbackFailedWithError(p, error); });
}

void QOLMResourceProvider::seekRequestedToContentTimeInterval(QOLMPlayerItem&, double seconds, QOLMPlayer& player) {
    auto delegate = this->delegate();
    auto provider = self();
    if (!delegate || !provider) return;
    auto shared = delegate->playerForResourceProvider(provider);
    if (!shared) return;
    auto current = shared->currentItem();
    if (!current) return;
    // Read before the seek begins; afterwards the item's time would no longer tell where the user
    // came from.
    double start = platform::CMTimeGetSeconds(current->currentTime());
    // Announced before the seek is issued, so the delegate hears the start ahead of the end. Both
    // calls carry the requested seconds with their fraction, although the seek itself uses a
    // timescale of 1.
    delegate->userSeekStartedAtContentTime(provider, start, seconds);
    // The completion holds the provider weakly, so a pending seek does not keep it alive. The
    // delegate is looked up again at the end, and may be another one by then.
    std::weak_ptr<QOLMResourceProvider> weakSelf = provider;
    // Whole seconds, exactly there; the end is reported whether or not the seek finished.
    player.seekToTime(platform::CMTimeMakeWithSeconds(seconds, 1), platform::kCMTimeZero, platform::kCMTimeZero,
                      [weakSelf, seconds](bool) {
                          auto self = weakSelf.lock();
                          if (!self) return;
                          if (auto d = self->delegate()) d->userSeekEndedAtContentTime(self, seconds);
                      });
}

double QOLMResourceProvider::contentResumeSeconds() const {
    double seconds = resourceConfiguration_ ? resourceConfiguration_->contentResumeTime() : 0;
    // NaN and both infinities become 0, which callers read as no resume position. Negative times
    // pass through.
    return std::isfinite(seconds) ? seconds : 0;
}

void QOLMResourceProvider::seekOnStartForPlayerItem(QOLMPlayerItem&) {
    double resumeTime = contentResumeSeconds();
    // Zero and negative times start the content where it is, without a seek or a notification.
    if (!(resumeTime > 0)) return;
    auto player = sharedPlayer();
    if (!player) return;
    std::weak_ptr<QOLMResourceProvider> weakSelf = self();
    player->seekToTime(platform::CMTimeMakeWithSeconds(resumeTime, 1), platform::kCMTimeZero, platform::kCMTimeZero,
                       [weakSelf](bool finished) {
                           // An interrupted seek posts nothing, so observers can take the
                           // notification as proof that the resume position was reached. The
                           // delegate's user-seek callbacks are not used, as no user asked for
                           // this seek.
                           if (!finished) return;
                           if (auto self = weakSelf.lock())
                               platform::NotificationCenter::defaultCenter().post(kQOLMContentResumeOnLoadCompleted,
                                                                                  Value(self));
                       });
}
