/*
 * Drives an audience meter from playback notifications and the player's clock. initWithAppId
 * creates the meter from the app's details, and setPlayer then subscribes the handlers that do the
 * rest. A content start opens the channel and loads metadata. After that the meter is fed either
 * by a periodic heartbeat with playhead positions or, when isMTVR_ is set, by timed ID3 payloads.
 * The last metadata is kept so that a user pause and play can stop and restart metering without a
 * new snapshot, while isAd_ suspends that during ad slots. Meter steps are also posted as status
 * texts.
 */
#include "QOLMNielsenTracker.h"

#include <cmath>
#include <cstdio>

#include "QOLMConstants.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlayerItemModel.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/AVPlayerItem.h"

using platform::Value;

namespace qolm_nielsen_tracker {

// Keeps the key in the metadata with a placeholder when the value is missing, so the set of keys
// doesn't depend on what the app supplied.
std::string orNa(const std::optional<std::string>& text) { return text ? *text : "na"; }

// The result can be null, so callers must test it before use.
QOLMSnapshotPtr nielsenSnapshotOf(const platform::Notification& notification) {
    return notification.userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>();
}

// "%p" of an address.
std::string addressText(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

// Checks the byte pattern: each lead byte must be followed by its number of continuation bytes.
// For the bytes C3 A9, C3 >> 5 is 6, so one more byte is expected; A9 >> 6 is 2, so it is accepted
// and the index moves on by two. Empty text is valid.
bool isValidUTF8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The value 4 isn't a length but marks a byte that can't start a character, such as a
        // stray continuation byte.
        std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
        // The second test catches a character cut off at the end of the text and keeps the loop
        // below from reading past it.
        if (extra == 4 || i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace qolm_nielsen_tracker

// Returns nullptr when the meter can't be created. The half-built tracker is then destroyed, so
// its destructor posts a second teardown status after the "ERROR" one.
std::shared_ptr<QOLMNielsenTracker> QOLMNielsenTracker::initWithAppId(
    const std::optional<std::string>& appId, const std::optional<std::string>& appVersion,
    const std::optional<std::string>& appName, const std::optional<std::string>& sfCode,
    const std::optional<std::string>& dma, const std::optional<std::string>& cCode,
    const std::optional<std::string>& channelInfo, platform::ErrorPtr* error) {
    std::shared_ptr<QOLMNielsenTracker> tracker(new QOLMNielsenTracker());
    tracker->teardownNielsenManager();
    tracker->appId_ = appId;
    tracker->appVersion_ = appVersion;
    tracker->appName_ = appName;
    tracker->sfCode_ = sfCode;
    tracker->dma_ = dma;
    tracker->cCode_ = cCode;
    tracker->channelInfo_ = channelInfo;
    // A local error is used so that a failure is noticed even when the caller passes no error
    // pointer.
    platform::ErrorPtr configurationError;
    tracker->nielsenMeter_ =
        tracker->configureNielsenMeterWithApplicationInfo(tracker->applicationInformation(), &configurationError);
    tracker->postStatus(std::string("Configuration : ") + (tracker->nielsenMeter_ ? "OK" : "ERROR"));
    if (configurationError) {
        if (error) *error = configurationError;
        return nullptr;
    }
    return tracker;
}

// The periodic observer is registered with the player, which may outlive the tracker, so it has to
// be removed here. Teardown must not call shared_from_this(), since no shared owner is left at
// this point.
QOLMNielsenTracker::~QOLMNielsenTracker() { teardownNielsenManager(); }

void QOLMNielsenTracker::postStatus(const std::string& text) const {
    platform::NotificationCenter::defaultCenter().post(kQOLMNielsenPingNotification, Value(text));
}

// Builds the JSON text the meter is created with. A failed conversion yields an empty string
// rather than an error.
std::string QOLMNielsenTracker::applicationInformation() const {
    Value version = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    Value info = Value::dictionary({{"appid", Value(qolm_nielsen_tracker::orNa(appId_))},
                                    {"appversion", Value(version.isString() ? version.stringValue() : "na")},
                                    {"appname", Value(qolm_nielsen_tracker::orNa(appName_))},
                                    {"sfcode", Value(qolm_nielsen_tracker::orNa(sfCode_))}});
    // The debug key is added only for the exact text "true"; with any other value it is left out
    // entirely.
    if (nolDevDebug_ && *nolDevDebug_ == "true") info.set("nol_devDebug", Value(*nolDevDebug_));
    return convertObjectToJSONString(info, nullptr).value_or("");
}

// None only if the conversion fails. A missing channelInfo_ still gives a usable text,
// {"channelName":"na"}, so play() is called on the meter in that case too.
std::optional<std::string> QOLMNielsenTracker::channelInformation() const {
    return convertObjectToJSONString(Value::dictionary({{"channelName", Value(qolm_nielsen_tracker::orNa(channelInfo_))}}),
                                     nullptr);
}

// The error is filled only when there is no meter and the caller asked for it. Its code, 100, is
// the same as that of the UTF-8 failure in convertObjectToJSONString, so only the texts tell the
// two apart.
std::shared_ptr<platform::AudienceMeter> QOLMNielsenTracker::configureNielsenMeterWithApplicationInfo(
    const std::string& applicationInfo, platform::ErrorPtr* error) {
    auto meter = platform::AudienceMeter::sharedInstanceWithAppInfo(applicationInfo);
    if (!meter && error) {
        Value userInfo = Value::dictionary(
            {{"NSLocalizedDescription", Value("The Nielsen Meter was not initialized.")},
             {"NSLocalizedFailureReason",
              Value("An error occurred, posibly due to misconfigured application information: " +
                    qolm_nielsen_tracker::addressText(&applicationInfo) + ", " + applicationInfo)},
             {"NSLocalizedRecoverySuggestion",
              Value("Ensure that the application information and mapping plist are correct and that both are "
                    "reachable.")}});
        *error = std::make_shared<platform::Error>(kQOLMErrorDomain, 100, userInfo);
    }
    return meter;
}

// Returns none on either of two failures: the serializer's own error is passed on, while text that
// isn't valid UTF-8 gets an error built here. On success *error is left untouched, which
// reportContentStart relies on when it tests its error first.
std::optional<std::string> QOLMNielsenTracker::convertObjectToJSONString(const Value& object, platform::ErrorPtr* error) {
    platform::ErrorPtr writerError;
    auto text = platform::json::serialize(object, false, &writerError);
    if (!text) {
        if (error) *error = writerError;
        return std::nullopt;
    }
    if (!qolm_nielsen_tracker::isValidUTF8(*text)) {
        if (error) {
            Value userInfo = Value::dictionary(
                {{"NSLocalizedDescription",
                  Value("A JSON string could not be created from the object: " +
                        qolm_nielsen_tracker::addressText(&object) + ", " + object.description() + ".")},
                 {"NSLocalizedFailureReason",
                  Value(platform::format("An unknown error occurred when converting the object: %@", object))},
                 {"NSLocalizedRecoverySuggestion", Value("Ensure that the object can be represented as a JSON string.")}});
            *error = std::make_shared<platform::Error>(kQOLMErrorDomain, 100, userInfo);
        }
        return std::nullopt;
    }
    return text;
}

// Takes the player boxed in a Value and ignores anything that isn't an AVPlayer. The tracker must
// already be owned by a shared_ptr, or shared_from_this() throws.
void QOLMNielsenTracker::setPlayer(const Value& player) {
    auto avPlayer = player.objectAs<platform::AVPlayer>();
    if (!avPlayer) return;
    player_ = avPlayer;
    // The handlers are stored in observers_, which the tracker owns, so a strong capture would
    // form a cycle and the destructor would never run. Locking inside the handler keeps the
    // tracker alive for the length of that call.
    std::weak_ptr<QOLMNielsenTracker> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, void (QOLMNielsenTracker::*handler)(const platform::Notification&)) {
        observers_.push_back(center.addObserver(name, Value(), [weak, handler](const platform::Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n);
        }));
    };
    auto observePlain = [&](const char* name, void (QOLMNielsenTracker::*handler)()) {
        observers_.push_back(center.addObserver(name, Value(), [weak, handler](const platform::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    observe(platform::AudienceMeterErrorNotification, &QOLMNielsenTracker::reportMeteringError);
    observe(platform::AudienceMeterEventNotification, &QOLMNielsenTracker::reportStatusUpdate);
    observe(kQOLMDidStartPlayingContent, &QOLMNielsenTracker::reportContentStart);
    observe(kQOLMDidEndPlayingContent, &QOLMNielsenTracker::reportEndMarker);
    // A failed playback ends metering just as a regular end does, so the heartbeat doesn't run on
    // after it.
    observe(platform::AVPlayerItemFailedToPlayToEndTimeNotification, &QOLMNielsenTracker::reportEndMarker);
    observe(kQOLMNielsenHeartbeatNotification, &QOLMNielsenTracker::reportPlayheadPosition);
    observe(kQOLMID3Metadata, &QOLMNielsenTracker::reportTimedMetadata);
    observe(kQOLMDidStartPlayingAdSlot, &QOLMNielsenTracker::adStarted);
    observe(kQOLMDidEndPlayingAdSlot, &QOLMNielsenTracker::adEnded);
    observePlain(kQOLMUserPause, &QOLMNielsenTracker::stop);
    observePlain(kQOLMUserPlay, &QOLMNielsenTracker::restart);
}

// Runs on a fresh tracker as well as in the destructor, so it has to cope with no player, no meter
// and no heartbeat. The heartbeat is removed from the player while its token is still held;
// resetting the token first would leave nothing to remove it by.
void QOLMNielsenTracker::teardownNielsenManager() {
    auto avPlayer = player_.lock();
    if (avPlayer && heartbeatObserver_) avPlayer->removeTimeObserver(heartbeatObserver_);
    observers_.clear();
    nielsenMeter_.reset();
    postStatus("Teardown Complete");
    configurationMap_ = Value::dictionary();
    heartbeatObserver_.reset();
}

// Gives the length as text, from the first source that has one: a fixed value for live content,
// the platform model's duration, then the current player item. It reads isLive_, so the caller
// must have updated that for the new content first.
std::string QOLMNielsenTracker::metadataLength(const QOLMSnapshotPtr& snapshot) const {
    if (isLive_) return "86400";
    auto platformModel = snapshot ? snapshot->platformModel() : nullptr;
    double length = platformModel ? static_cast<double>(platformModel->contentVideoDuration()) : 0;
    if (length == 0) {
        auto avPlayer = player_.lock();
        auto item = avPlayer ? avPlayer->currentItem() : nullptr;
        // A QOLMPlayerItem is also a plain player item, so it has to be tested first to get the
        // content's duration instead of the item's whole duration.
        if (auto framework = std::dynamic_pointer_cast<QOLMPlayerItem>(item))
            length = platform::CMTimeGetSeconds(framework->contentDuration());
        else if (item)
            length = platform::CMTimeGetSeconds(item->duration());
    }
    // An indefinite CMTime converts to NaN, which would be no usable number in the metadata.
    if (std::isnan(length)) return "0";
    return Value(length).description();
}

// Starts metering for new content. The channel is opened before the metadata is loaded, and
// playCalled repeats the same order on a restart.
void QOLMNielsenTracker::reportContentStart(const platform::Notification& notification) {
    isAd_ = false;
    auto channel = channelInformation();
    if (nielsenMeter_ && channel) nielsenMeter_->play(*channel);
    postStatus("ContentStart - Play : " + channel.value_or("nil"));

    auto snapshot = qolm_nielsen_tracker::nielsenSnapshotOf(notification);
    auto item = snapshot ? snapshot->playerItemModel() : nullptr;
    // Content counts as live if either the snapshot or its player item says so. This must be
    // settled before the metadata is built, because both the choice of its form and metadataLength
    // depend on it.
    isLive_ = snapshot && snapshot->isLive() ? true : (item && item->isLive());
    // An id already present wins; otherwise the snapshot's own comes before the platform model's.
    if (!mediaAssetId_ && snapshot) {
        if (snapshot->mPXRefID()) mediaAssetId_ = snapshot->mPXRefID();
        else if (snapshot->platformModel()) mediaAssetId_ = snapshot->platformModel()->mPXRefID();
    }

    Value metadata;
    if (isMTVR_ && isLive_) {
        metadata = Value::dictionary({{"adModel", Value("1")}});
    } else {
        auto platformModel = snapshot ? snapshot->platformModel() : nullptr;
        std::string title = snapshot && snapshot->contentVideoTitle() ? *snapshot->contentVideoTitle()
                            : platformModel && platformModel->contentVideoTitle() ? *platformModel->contentVideoTitle()
                                                                                  : "na";
        metadata = Value::dictionary(
            {{"dataSrc", Value("cms")},
             {"type", Value("content")},
             {"assetid", Value(qolm_nielsen_tracker::orNa(mediaAssetId_))},
             {"tv", Value(platformModel && platformModel->tvRating() ? "true" : "false")},
             {"category", Value(platformModel ? qolm_nielsen_tracker::orNa(platformModel->tpSeriesTitle()) : "na")},
             {"title", Value(title)},
             {"length", Value(metadataLength(snapshot))}});
    }
    platform::ErrorPtr error;
    auto json = convertObjectToJSONString(metadata, &error);
    std::string loaded;
    // After an error lastVideoMetadata_ still holds a value, so stop() and restart() stay active.
    // A missing text without an error leaves it unset, which turns both into no-ops, and the start
    // ends here.
    if (error) {
        lastVideoMetadata_ = "";
    } else {
        lastVideoMetadata_ = json;
        if (!json) return;
        loaded = *json;
    }
    if (nielsenMeter_) nielsenMeter_->loadMetadata(loaded);
    postStatus("ContentStart - Load Metadata : " + loaded);
    // With isMTVR_ set the meter is fed by reportTimedMetadata instead, so no playhead positions
    // are sent.
    if (!isMTVR_) configureHeartbeatObserver();
}

// Resumes metering from the stored metadata, as a user's play brings no snapshot to build it from.
// Before the first content start only the channel is opened.
void QOLMNielsenTracker::playCalled() {
    auto channel = channelInformation();
    if (nielsenMeter_ && channel) nielsenMeter_->play(*channel);
    postStatus("Play : " + channel.value_or("nil"));
    if (lastVideoMetadata_) {
        if (nielsenMeter_) nielsenMeter_->loadMetadata(*lastVideoMetadata_);
        postStatus("Load Metadata : " + *lastVideoMetadata_);
        if (!isMTVR_) configureHeartbeatObserver();
    }
}

// Shared by the end of content, a failed playback and stop(), so it must not depend on the
// notification. lastVideoMetadata_ is kept, which is what lets restart() resume after a pause.
void QOLMNielsenTracker::reportEndMarker(const platform::Notification&) {
    auto avPlayer = player_.lock();
    if (avPlayer && heartbeatObserver_) avPlayer->removeTimeObserver(heartbeatObserver_);
    heartbeatObserver_.reset();
    if (nielsenMeter_) nielsenMeter_->stop();
    postStatus("Stop");
}

void QOLMNielsenTracker::configureHeartbeatObserver() {
    auto avPlayer = player_.lock();
    if (!avPlayer) return;
    // Both a content start and a restart come through here. Removing the earlier observer keeps a
    // single heartbeat on the player instead of doubled positions.
    if (heartbeatObserver_) avPlayer->removeTimeObserver(heartbeatObserver_);
    heartbeatObserver_ = avPlayer->addPeriodicTimeObserverForInterval(
        platform::CMTimeMakeWithSeconds(2, 600), platform::DispatchQueue::main(), [](const platform::CMTime&) {
            // The tick goes through the notification center to reportPlayheadPosition, so the
            // block captures nothing and the player holds no reference to the tracker.
            platform::NotificationCenter::defaultCenter().post(kQOLMNielsenHeartbeatNotification);
        });
}

// Sends one position per heartbeat in whole seconds, and nothing until the current item is ready
// to play. Live content reports the clock's time, a QOLMPlayerItem its content time and other
// items their plain stream time.
void QOLMNielsenTracker::reportPlayheadPosition(const platform::Notification&) {
    auto avPlayer = player_.lock();
    auto item = avPlayer ? avPlayer->currentItem() : nullptr;
    if (!item || item->status() != platform::AVPlayerItemStatus::ReadyToPlay) return;
    double seconds;
    if (isLive_) {
        seconds = platform::clock().now();
    } else if (auto framework = std::dynamic_pointer_cast<QOLMPlayerItem>(item)) {
        seconds = platform::CMTimeGetSeconds(framework->currentContentTime());
    } else {
        seconds = platform::CMTimeGetSeconds(item->currentTime());
    }
    // Converting NaN or infinity to an integer is undefined, so such times become 0. Fractions are
    // cut off: 12.9 is sent as 12.
    long position = std::isfinite(seconds) ? static_cast<long>(seconds) : 0;
    if (nielsenMeter_) nielsenMeter_->playheadPosition(position);
    postStatus(platform::format("PlayHead Position : %ld", position));
}

// A user's pause during an ad slot is ignored, as is one before any metadata was loaded, when
// there is no metering to stop.
void QOLMNielsenTracker::stop() {
    if (isAd_ || !lastVideoMetadata_) return;
    reportEndMarker(platform::Notification{});
}

// Has the same conditions as stop(), so a pause and play within one ad slot leave the meter
// untouched.
void QOLMNielsenTracker::restart() {
    if (isAd_ || !lastVideoMetadata_) return;
    playCalled();
}

// The flag is cleared by adEnded and also by the next content start, so a missing end notification
// can't block pause and play for good.
void QOLMNielsenTracker::adStarted(const platform::Notification&) { isAd_ = true; }

void QOLMNielsenTracker::adEnded(const platform::Notification&) { isAd_ = false; }

// Used only with isMTVR_ set. An item must be an ID3 "PRIV" frame with a data value, but the text
// sent comes from its extra attributes: the "info" entry of a dictionary, or the attributes
// themselves when they are a string.
void QOLMNielsenTracker::reportTimedMetadata(const platform::Notification& notification) {
    if (!isMTVR_) return;
    auto item = notification.userInfo[kQOLMID3MetadataKey].objectAs<platform::AVMetadataItem>();
    if (!item || item->keySpace() != platform::AVMetadataKeySpaceID3) return;
    if (!item->key().isString() || item->key().stringValue() != "PRIV" || !item->value().isData()) return;
    const Value& extra = item->extraAttributes();
    std::string payload;
    if (extra.isDictionary() && extra["info"].isString()) payload = extra["info"].stringValue();
    else if (extra.isString()) payload = extra.stringValue();
    else return;
    // Lowercasing serves the search only; the meter gets the payload with its original case. The
    // marker constant has to be in lower case itself to match.
    if (platform::strings::asciiLowercase(payload).find(platform::AudienceMeterID3OwnerMarker) == std::string::npos)
        return;
    if (nielsenMeter_) nielsenMeter_->sendID3(payload);
    postStatus("ID3 : " + payload);
}

// Only the notification's name is logged, without its user info; reportStatusUpdate does the same
// at a lower level.
void QOLMNielsenTracker::reportMeteringError(const platform::Notification& notification) {
    ZTR_LOG(ERROR, "%@", notification.name);
}

void QOLMNielsenTracker::reportStatusUpdate(const platform::Notification& notification) {
    ZTR_LOG(INFO, "%@", notification.name);
}
