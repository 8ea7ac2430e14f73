/*
 * Turns player notifications into key=value tracking lines and sends them over HTTP in the
 * background. A notification reaches a handler through registerObservers; the handler takes the
 * snapshot and picks a builder, which joins small parameter methods into one line. The line is
 * then put behind the host or beacon prefix, escaped, and fetched on a global queue, with the
 * outcome posted as a notification. Pause state, segment state, the media number and the last
 * content time live in the tracker, and some builders change them, so build a line just once per
 * event.
 */
#include "QOLMDWTracker.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <random>

#include "NSDate_QOLM.h"
#include "NSMutableString_QOLM.h"
#include "NSString_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMTrackingSettings.h"
#include "UIDevice_QOLM.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

using platform::Value;

namespace qolm_dw_tracker {

// The URL-query set of characters that stay as they are.
bool isQueryAllowed(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
        case '-': case '.': case '_': case '~': case '!': case '$': case '&': case '\'': case '(': case ')':
        case '*': case '+': case ',': case '/': case ':': case ';': case '=': case '?': case '@':
            return true;
        default:
            return false;
    }
}

// The cast matters: passing a negative char to isxdigit is undefined behaviour, and bytes of
// non-ASCII text can be negative.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Percent-escapes byte by byte, so a UTF-8 character becomes several escapes: "é" gives "%C3%A9"
// in the default C locale. keepPairSeparators leaves "&" and "=" alone, which suits a whole line
// but not a single value. keepEscapes leaves escapes already in the text as they are.
std::string escapeWith(std::string_view text, bool keepPairSeparators, bool keepEscapes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool keep = isQueryAllowed(c) && (keepPairSeparators || (c != '&' && c != '='));
        // A "%" counts as an existing escape only with two hex digits after it. "%2F" stays, while
        // "100%" becomes "100%25". The length test comes first so that the two look-ahead reads
        // stay inside the text.
        if (!keep && keepEscapes && c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]))
            keep = true;
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half of the byte first, then the low half: 0x26 ("&") gives "2" and "6", so
            // "%26".
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

// A value as it goes on the wire: the URL-query escapes, plus "&" and "=".
std::string escapeValue(std::string_view text) { return escapeWith(text, false, false); }

// Only the value is escaped; the key goes out as given, so it must already be fit for a URL. A
// value "a&b=c" becomes "a%26b%3Dc" and cannot be taken for further parameters.
std::string param(std::string_view key, std::string_view value) {
    return std::string(key) + "=" + escapeValue(value);
}

std::string orEmpty(const std::optional<std::string>& text) { return text ? *text : std::string(); }

// Builds a random UUID in upper-case text form, 36 characters long, from a generator seeded with
// two random_device draws.
std::string newUUIDString() {
    std::random_device device;
    std::mt19937_64 generator(((std::uint64_t)device() << 32) ^ device());
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(generator() & 0xff);
    // Sets the marks of a version 4 UUID: the high half of byte 6 becomes 4 and the top two bits
    // of byte 8 become 10. For example 0xAB in byte 6 turns into 0x4B, and 0xFF in byte 8 into
    // 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // A dash before bytes 4, 6, 8 and 10 gives the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// These three accessors accept a null snapshot and return null for it, so the parameter methods
// need one check on the model rather than two.
QOLMPlatformModelPtr platformOf(const QOLMSnapshotPtr& s) { return s ? s->platformModel() : nullptr; }
QOLMPlayerItemModelPtr itemOf(const QOLMSnapshotPtr& s) { return s ? s->playerItemModel() : nullptr; }
QOLMAdModelPtr adOf(const QOLMSnapshotPtr& s) { return s ? s->adModel() : nullptr; }

std::string sizeText(const platform::CGSize& size) { return platform::format("%.0fX%.0f", size.width, size.height); }

std::string bundleName() {
    Value name = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleName");
    // A missing bundle name is sent as an empty value, not as the description of an absent value.
    return name.isNone() ? std::string() : name.description();
}

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// Each handler gets its snapshot from here. The builders test it for null and then fall back to
// defaults, so an event without a snapshot still produces a line.
QOLMSnapshotPtr dwSnapshotOf(const platform::Notification& notification) {
    return notification.userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>();
}

}  // namespace qolm_dw_tracker

using namespace qolm_dw_tracker;

// Creates and fully sets up a tracker. Arguments left out fall back to the settings for the host
// prefix, to "17" for the site and to empty text for the partner. The beacon prefix comes from the
// settings in either case.
std::shared_ptr<QOLMDWTracker> QOLMDWTracker::initWithHostURLString(std::optional<std::string> hostURLString,
                                                                    std::optional<std::string> siteid,
                                                                    std::optional<std::string> partner) {
    std::shared_ptr<QOLMDWTracker> tracker(new QOLMDWTracker());
    tracker->hostURLString_ = hostURLString ? hostURLString : QOLMTrackingSettings::value(QOLMTrackingSettings::kDWHostURL);
    tracker->siteid_ = siteid ? *siteid : "17";
    tracker->partner_ = partner ? *partner : "";
    tracker->beaconURLString_ = QOLMTrackingSettings::value(QOLMTrackingSettings::kDWBeaconURL);
    tracker->beaconSessionID_ = newUUIDString();
    tracker->mediaAppTagValue_ = NSString_QOLM::mediaApplicationIdentifier();
    // The session ID is an MD5 of an MD5, seeded with the current time and the device identifier,
    // so trackers made at different times on one device get different IDs. It goes out as
    // componentid, while beaconSessionID_ goes out as sessionid.
    std::string seed = platform::format("tracking_string%f%@", platform::clock().now(),
                                        UIDevice_QOLM::QOLM_uniqueDeviceIdentifier());
    auto once = NSString_QOLM::QOLM_md5HashFromString(seed);
    tracker->sessionID_ = NSString_QOLM::QOLM_md5HashFromString(once).value_or("");
    tracker->trackingSegments_ = false;
    tracker->currentSegment_ = 0;
    tracker->mediaNum_ = 0;
    // Must come after the shared_ptr exists, since registerObservers calls shared_from_this(). It
    // is also last so that no handler can run on a half-filled tracker.
    tracker->registerObservers();
    return tracker;
}

// Once destruction has begun, the handlers' weak references no longer lock, so a late notification
// does not reach this object.
QOLMDWTracker::~QOLMDWTracker() { observers_.clear(); }

// MARK: - Parameters

std::string QOLMDWTracker::eventTimestampParam() const {
    return param("ts", NSDate_QOLM::QOLM_dateFormattedAsTimestamp(platform::Date{platform::clock().now()}));
}
std::string QOLMDWTracker::eventNameParam(const std::string& name) const { return param("event", name); }
std::string QOLMDWTracker::siteIDParam() const { return param("siteid", siteid_); }
// The first one present wins: the caller's ID, then the ID stored in the tracker, then "na". An ID
// that is present but empty counts as present. The subscription status below follows the same
// order.
std::string QOLMDWTracker::userIDParam(const std::optional<std::string>& userId) const {
    return param("ursuid", userId ? *userId : userId_ ? *userId_ : "na");
}
std::string QOLMDWTracker::subscriptionStatusParam(const std::optional<std::string>& status) const {
    return param("v25", status ? *status : subscriptionStatus_ ? *subscriptionStatus_ : "na");
}
std::string QOLMDWTracker::contentGUIDParam(const QOLMSnapshotPtr& snapshot, bool forAd) const {
    auto platformModel = platformOf(snapshot);
    std::optional<std::string> guid;
    // The platform model's reference ID comes before the snapshot's asset ID. The tracker's own
    // mediaAssetId_ is the last resort for content lines only; an ad line sends an empty v22
    // instead.
    if (platformModel && platformModel->mPXRefID()) guid = platformModel->mPXRefID();
    else if (snapshot && snapshot->mediaAssetId()) guid = snapshot->mediaAssetId();
    else if (!forAd) guid = mediaAssetId_;
    return param("v22", orEmpty(guid));
}
std::string QOLMDWTracker::mediaApplicationIdentifierParam() const { return param("mapp", mediaAppTagValue_); }
std::string QOLMDWTracker::sourceHostParam() const { return param("srchost", bundleName()); }
std::string QOLMDWTracker::pageURLParam() const { return param("pageurl", bundleName()); }
std::string QOLMDWTracker::componentIDParam() const { return param("componentid", sessionID_); }
std::string QOLMDWTracker::playerTimeForTimeInterval(double sessionTime) const {
    // Sign is dropped and the time rounded to whole seconds: -12.6 gives 13. NaN and infinity
    // become 0 first, because llround has no defined result for them.
    double rounded = std::isfinite(sessionTime) ? std::llround(std::fabs(sessionTime)) : 0;
    return param("playertime", platform::format("%ld", static_cast<long>(rounded)));
}
std::string QOLMDWTracker::playerSizeParam() const {
    // The default applies only when both sides are 0; a size with one side set is sent as it is.
    // videoSizeParam uses the same test and also falls back when there is no player item.
    if (playerSize_.width == 0 && playerSize_.height == 0) return param("playersz", "640x360");
    return param("playersz", sizeText(playerSize_));
}
std::string QOLMDWTracker::videoSizeParam(const QOLMSnapshotPtr& snapshot) const {
    auto item = itemOf(snapshot);
    if (!item || (item->presentationSize().width == 0 && item->presentationSize().height == 0))
        return param("videosz", "640x360");
    return param("videosz", sizeText(item->presentationSize()));
}
std::string QOLMDWTracker::bandwidth() const { return "usrbndwdth="; }
std::string QOLMDWTracker::bitrateParam(const QOLMSnapshotPtr& snapshot) const {
    auto item = itemOf(snapshot);
    return param("bitrate", platform::format("%.0f", item ? item->indicatedBitrate() : 0.0));
}
// Returns the bare value, not a key=value pair, so a caller can compare it or wrap it in param().
// The order is the given type, then "601" for live, then the stored medastid_, then "595". A given
// type therefore wins even for a live stream.
std::string QOLMDWTracker::mediaAssetTypeIDParam(const std::optional<std::string>& mediaAssetTypeId, bool live) const {
    if (mediaAssetTypeId) return *mediaAssetTypeId;
    if (live) return "601";
    if (medastid_) return *medastid_;
    return "595";
}
std::string QOLMDWTracker::mediaAssetTypeIDParamByQOLMSnapshotRecord(const QOLMSnapshotPtr& snapshot) const {
    // A live clip counts as live here, so without a type of its own it gets "601".
    bool live = snapshot && (snapshot->isLive() || snapshot->isLiveClip());
    return param("medastid", mediaAssetTypeIDParam(snapshot ? snapshot->mediaAssetTypeId() : std::nullopt, live));
}
std::string QOLMDWTracker::mediaIDParam(const QOLMSnapshotPtr& snapshot) const {
    auto platformModel = platformOf(snapshot);
    // The media ID in the platform model overrides the one in the snapshot.
    if (platformModel && platformModel->contentVideoMediaID()) return param("medid", *platformModel->contentVideoMediaID());
    return param("medid", snapshot ? orEmpty(snapshot->mediaId()) : "");
}
std::string QOLMDWTracker::mediaTitleParam(const QOLMSnapshotPtr& snapshot) const {
    return param("medtitle", snapshot ? orEmpty(snapshot->contentVideoTitle()) : "");
}
std::string QOLMDWTracker::mediaLengthParam(const QOLMSnapshotPtr& snapshot) const {
    auto item = itemOf(snapshot);
    // Without an item or a valid duration the length is 0, so the seconds are never asked of an
    // invalid time.
    if (!item || !platform::CMTimeIsValid(item->contentDuration())) return param("medlength", "0");
    std::string text = platform::format("%.0f", std::fabs(platform::CMTimeGetSeconds(item->contentDuration())));
    // A time can be valid and still have no number of seconds, as an indefinite duration does. It
    // then prints as "nan", with or without a sign, and is replaced by 0.
    if (text == "nan" || text == "-nan") text = "0";
    return param("medlength", text);
}
std::string QOLMDWTracker::mediaNumParam() const { return param("mednum", platform::format("%ld", (long)mediaNum_)); }
std::string QOLMDWTracker::mediaReleaseIDParam(const QOLMSnapshotPtr& snapshot) const {
    return param("medrls", snapshot ? orEmpty(snapshot->PID()) : "");
}
std::string QOLMDWTracker::mediaTimeForEvent(const QOLMSnapshotPtr& snapshot) {
    auto progress = snapshot ? snapshot->videoProgressInfo() : nullptr;
    // Remembers the position only while content plays. During an ad the line repeats the last
    // content position: after content at 125 seconds, an ad at its own second 7 still sends
    // medtime=125. The method therefore changes the tracker, unlike most parameter methods.
    if (progress && !progress->isAd()) lastContentTime_ = progress->currentTime();
    return param("medtime", platform::format("%.0f", lastContentTime_));
}
// "LIVE" must match exactly, while "m3u8" and "mp4" need only be the start of the text. A missing
// or unknown type gives the word "false", not an empty value.
// beaconAffiliateParamFromMediaAssetTypeID compares against these codes, so change both together.
std::string QOLMDWTracker::streamTypeValueForAssetType(const std::optional<std::string>& assetType) const {
    if (!assetType) return "false";
    if (*assetType == "LIVE") return "5";
    if (startsWith(*assetType, "m3u8")) return "4";
    if (startsWith(*assetType, "mp4")) return "3";
    return "false";
}
std::string QOLMDWTracker::streamTypeParamForAssetType(const QOLMSnapshotPtr& snapshot) const {
    auto item = itemOf(snapshot);
    std::optional<std::string> assetType;
    // For a live item the player's own playback type decides and the snapshot's asset type is
    // ignored, even when the playback type is absent.
    if (item && item->isLive()) assetType = item->playbackType();
    else if (snapshot) assetType = snapshot->assetType();
    return param("sdlvrytype", streamTypeValueForAssetType(assetType));
}
std::string QOLMDWTracker::liveStreamStatusParamWithLiveStatus(bool liveStatus, bool) const {
    // Writes the same key as streamTypeParamForAssetType, so a line should use only one of the
    // two. An open segment gives "7" whether or not the stream is live; otherwise live gives "6".
    if (currentSegment_ > 0) return param("sdlvrytype", "7");
    return param("sdlvrytype", liveStatus ? "6" : "false");
}
std::string QOLMDWTracker::partnerParam() const { return param("part", partner_); }
std::string QOLMDWTracker::distributionNetworkParam() const { return param("distntwrk", orEmpty(distntwrk_)); }
// Packs several facts into one value of name:text pairs parted by ";". Both signs are in the
// allowed set, so they stay readable after escaping. Any device that is not a phone is reported as
// a tablet.
std::string QOLMDWTracker::deviceInfoParam() const {
    auto device = platform::UIDevice::currentDevice();
    bool pad = !device->isPhone();
#if defined(__x86_64__) || defined(__i386__)
    // Picked when the code is built, not when it runs: an Intel build reports X86 and any other
    // build ARM_64.
    const char* cpu = "X86";
#else
    const char* cpu = "ARM_64";
#endif
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    std::string text = platform::format("type:%@;", pad ? "tablet" : "mobile") + "os:ios;" +
                       platform::format("ver:%@;", device->systemVersion()) + platform::format("cpu:%@;", cpu) +
                       "screensz:" + platform::format("%dx%d", (int)bounds.size.width, (int)bounds.size.height);
    return param("device", text);
}
std::string QOLMDWTracker::environmentParam() const { return param("v21", "native app"); }
std::string QOLMDWTracker::appSectionParam(const QOLMSnapshotPtr& snapshot) const {
    return param("v19", snapshot ? orEmpty(snapshot->appSection()) : "");
}
// Describes the open segment as one text that gestureValueParam adds to its value. Nothing is
// escaped here; that happens once, when the whole gesture value goes through param().
std::string QOLMDWTracker::segmentNameValuePairs(const QOLMSnapshotPtr& snapshot) const {
    auto platformModel = platformOf(snapshot);
    std::string segid = platformModel && platformModel->mPXRefID()
                            ? *platformModel->mPXRefID()
                            : QOLMTrackingSettings::value(QOLMTrackingSettings::kDefaultLiveMediaRefId).value_or("");
    std::string segastid = snapshot && snapshot->mediaAssetTypeId() ? *snapshot->mediaAssetTypeId() : "601";
    // Segment number 0 means that none is open, and it is written as 1 so that the number sent
    // starts at 1.
    long segnum = currentSegment_ == 0 ? 1 : static_cast<long>(currentSegment_);
    std::string segtitle = snapshot ? orEmpty(snapshot->contentVideoTitle()) : "";
    long seglength = 0;
    if (auto item = itemOf(snapshot)) {
        double seconds = platform::CMTimeGetSeconds(item->contentDuration());
        // Only a finite duration is converted, since casting NaN or infinity to long is undefined.
        // The cast cuts off fractions: 59.9 becomes 59.
        if (std::isfinite(seconds)) seglength = static_cast<long>(seconds);
    }
    // Covers a missing item, an unknown duration and any duration under one second, since all of
    // them leave 0 here.
    if (seglength == 0) seglength = 604;
    return "segid:" + segid + ";segastid:" + segastid + platform::format(";segnum:%ld", segnum) +
           ";segtitle:" + segtitle + platform::format(";seglength:%ld", seglength);
}
// Joins up to three parts with ";": the paywall flag, which is present in each case, the client's
// custom value if it is not empty, and the segment pairs while a segment is open. With "svod" and
// a custom value "x:2" and no segment the value is "paywall:1;x:2".
std::string QOLMDWTracker::gestureValueParam(const QOLMSnapshotPtr& snapshot) const {
    bool svod = snapshot && snapshot->videoSubscriptionLevel() && *snapshot->videoSubscriptionLevel() == "svod";
    std::string value = svod ? "paywall:1" : "paywall:0";
    if (snapshot && snapshot->clientCustomValue() && !snapshot->clientCustomValue()->empty())
        value += ";" + *snapshot->clientCustomValue();
    if (currentSegment_ > 0) value += ";" + segmentNameValuePairs(snapshot);
    return param("gestval", value);
}
std::string QOLMDWTracker::multipleServiceOperatorID() const { return param("mso", orEmpty(mso_)); }
std::string QOLMDWTracker::adIDParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    return param("adid", ad ? orEmpty(ad->adID()) : "");
}
std::string QOLMDWTracker::adAssetTypeIDParam() const { return param("adastid", adastid_ ? *adastid_ : "43"); }
std::string QOLMDWTracker::adTitleParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    if (!ad || !ad->adTitle()) return param("adtitle", "");
    // Escaped once here and once more with the rest of the line: the
    // warehouse has always received ad titles encoded twice.
    return param("adtitle", escapeWith(*ad->adTitle(), true, false));
}
std::string QOLMDWTracker::adLengthParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    // Rounded down rather than to the nearest second: 29.97 is sent as 29. adTimeParam does the
    // same, so time and length are cut alike.
    return param("adlength", platform::format("%.0f", std::floor(ad ? ad->adDuration() : 0.0)));
}
std::string QOLMDWTracker::adTimeParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    return param("adtime", platform::format("%.0f", std::floor(ad ? ad->currentAdTime() : 0.0)));
}
std::string QOLMDWTracker::adTypeParam() const { return param("adtype", "1"); }
std::string QOLMDWTracker::adPositionParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    return param("adpos", ad ? ad->adPodTypeString() : "");
}
// Takes the second part of a clip ID split at "_", and only when there are at least three parts.
// "ab_2_xyz" gives "2"; "ab_2" and an empty ID give an empty value.
std::string QOLMDWTracker::adPodParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    if (!ad) return param("adpod", "");
    std::vector<std::string> parts;
    std::string clip = ad->adClipID();
    std::size_t start = 0;
    while (true) {
        auto end = clip.find('_', start);
        // A separator at the end yields one more, empty part, which counts towards the three:
        // "ab_2_" gives "2".
        parts.push_back(clip.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return param("adpod", parts.size() >= 3 ? parts[1] : "");
}
std::string QOLMDWTracker::adPodPositionParam(const QOLMSnapshotPtr& snapshot) const {
    auto ad = adOf(snapshot);
    return param("adpodpos", platform::format("%ld", static_cast<long>(ad ? ad->adPositionInPod() : 0)));
}
std::string QOLMDWTracker::adNumber(const QOLMSnapshotPtr& snapshot) const {
    return param("adnum", platform::format("%ld", static_cast<long>(snapshot ? snapshot->numberOfAdPlays() : 0)));
}
// Any event but "unpause" starts the clock and reports 0; "unpause" reads it. A pause at 100.0 and
// an unpause at 107.9 give eventdur=7, because the cast cuts off the fraction. An unpause without
// an earlier pause gives 0.
std::string QOLMDWTracker::pauseDurationForEvent(const std::string& event) {
    double now = platform::clock().now();
    if (event == "unpause") {
        long seconds = pauseStart_ ? static_cast<long>(now - pauseStart_->secondsSince1970) : 0;
        return param("eventdur", platform::format("%ld", seconds));
    }
    pauseStart_ = platform::Date{now};
    return param("eventdur", "0");
}
std::string QOLMDWTracker::seekEventDuration(const QOLMSnapshotPtr& snapshot) const {
    // The sign is dropped because the event name already carries the direction: a seek of -15 is
    // sent as "rewind" with eventdur=15.
    long seconds = snapshot ? static_cast<long>(std::llabs(snapshot->seekDuration())) : 0;
    return "eventdur" + platform::format("=%ld", seconds);
}
std::string QOLMDWTracker::beaconSessionIdentifierParam() const { return param("sessionid", beaconSessionID_); }
std::string QOLMDWTracker::beaconUserIdentifierParam(const QOLMSnapshotPtr& snapshot) const {
    // Looks only at the snapshot. Unlike userIDParam it does not fall back to the user ID stored
    // in the tracker, so the two can differ on one beacon line.
    return param("userid", snapshot && snapshot->userId() ? *snapshot->userId() : "na");
}
std::string QOLMDWTracker::beaconPlatformParam() const { return param("platform", "native app"); }
std::string QOLMDWTracker::beaconEpisodeParam(const QOLMSnapshotPtr& snapshot) const {
    auto platformModel = platformOf(snapshot);
    return param("episode", platformModel && platformModel->tpEpisodeFlag() ? "true" : "false");
}
std::string QOLMDWTracker::beaconPremiumParam(const QOLMSnapshotPtr& snapshot) const {
    bool svod = snapshot && snapshot->videoSubscriptionLevel() && *snapshot->videoSubscriptionLevel() == "svod";
    return param("premium", svod ? "true" : "false");
}
std::string QOLMDWTracker::beaconAffiliateParamFromMediaAssetTypeID(const QOLMSnapshotPtr& snapshot) const {
    // Live is passed as false so that the "601" default for live streams does not apply; a missing
    // type falls through to medastid_ and then "595".
    std::string type = mediaAssetTypeIDParam(snapshot ? snapshot->mediaAssetTypeId() : std::nullopt, false);
    auto item = itemOf(snapshot);
    std::optional<std::string> assetType;
    if (item && item->isLive()) assetType = item->playbackType();
    else if (snapshot) assetType = snapshot->assetType();
    // Both conditions are needed: type "600" with asset type "LIVE" gives true, while "600" with
    // "m3u8" gives false.
    bool affiliate = type == "600" && streamTypeValueForAssetType(assetType) == "5";
    return param("affiliate", affiliate ? "true" : "false");
}

// MARK: - Lines

namespace qolm_dw_tracker {

// Collects parameters in the order they are streamed, which is the order in which they appear on
// the wire. Returning *this allows chaining, and how two parameters are joined is left to
// QOLM_appendParameter. The braces in Line{...} start from an already built piece.
struct Line {
    std::string text;
    Line& operator<<(const std::string& parameter) {
        NSMutableString_QOLM::QOLM_appendParameter(text, Value(parameter));
        return *this;
    }
};

}  // namespace qolm_dw_tracker

// The opening shared by each event line: time, event name and site. The time is read when the line
// is built, not when it is sent.
std::string QOLMDWTracker::contentLineStart(const std::string& event) {
    Line line;
    line << eventTimestampParam() << eventNameParam(event) << siteIDParam();
    return line.text;
}

// The ad parameters as one joined run, appended to a line as if it were a single parameter. The
// values are escaped already and must not be escaped again as a value.
std::string QOLMDWTracker::adBlock(const QOLMSnapshotPtr& s) const {
    Line line;
    line << adIDParam(s) << adAssetTypeIDParam() << adTitleParam(s) << adLengthParam(s) << adTimeParam(s)
         << adTypeParam() << adPositionParam(s) << adPodParam(s) << adPodPositionParam(s) << adNumber(s);
    return line.text;
}

std::string QOLMDWTracker::urlParamsForInitEvent() {
    Line line{contentLineStart("init")};
    // There is no snapshot yet at this point, so user and subscription come from the tracker's
    // stored values or are "na", and the player time is fixed at 0.
    line << userIDParam(std::nullopt) << subscriptionStatusParam(std::nullopt) << mediaApplicationIdentifierParam()
         << sourceHostParam() << componentIDParam() << param("playertime", "0") << playerSizeParam() << pageURLParam()
         << partnerParam() << deviceInfoParam() << multipleServiceOperatorID();
    return line.text;
}

std::string QOLMDWTracker::urlParamsForContentStartEvent(const QOLMSnapshotPtr& s) {
    // Counted up before the line is built, so the first content start sends mednum=1. Later lines
    // repeat that number until the next content start. Building this line twice would skip a
    // number.
    mediaNum_ += 1;
    Line line{contentLineStart("start")};
    line << userIDParam(s ? s->userId() : std::nullopt) << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt)
         << contentGUIDParam(s, false) << mediaApplicationIdentifierParam() << sourceHostParam() << componentIDParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << playerSizeParam() << videoSizeParam(s) << bandwidth()
         << mediaAssetTypeIDParamByQOLMSnapshotRecord(s) << mediaIDParam(s) << mediaTitleParam(s) << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << streamTypeParamForAssetType(s) << partnerParam() << distributionNetworkParam()
         << deviceInfoParam() << environmentParam() << appSectionParam(s) << gestureValueParam(s)
         << multipleServiceOperatorID();
    return line.text;
}

std::string QOLMDWTracker::urlParamsForSegmentStartEvent(const QOLMSnapshotPtr& s) {
    Line line{contentLineStart("seg_start")};
    line << userIDParam(s ? s->userId() : std::nullopt) << contentGUIDParam(s, false) << sourceHostParam()
         << componentIDParam() << mediaApplicationIdentifierParam() << playerTimeForTimeInterval(s ? s->sessionTime() : 0)
         << partnerParam() << deviceInfoParam()
         << liveStreamStatusParamWithLiveStatus(s && s->isLive(), s && s->isLiveClip())
         << mediaAssetTypeIDParamByQOLMSnapshotRecord(s) << mediaIDParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << appSectionParam(s) << gestureValueParam(s) << distributionNetworkParam();
    return line.text;
}

std::string QOLMDWTracker::urlParamsForAdStartEvent(const QOLMSnapshotPtr& s) {
    // Ads use the same event name as content, "start"; what tells the lines apart is the ad block.
    // The GUID is asked for with forAd set, so the tracker's stored asset ID is not used.
    Line line{contentLineStart("start")};
    line << userIDParam(s ? s->userId() : std::nullopt) << contentGUIDParam(s, true) << sourceHostParam()
         << componentIDParam() << mediaApplicationIdentifierParam() << playerTimeForTimeInterval(s ? s->sessionTime() : 0)
         << playerSizeParam() << mediaAssetTypeIDParamByQOLMSnapshotRecord(s) << mediaIDParam(s) << mediaTitleParam(s)
         << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << videoSizeParam(s) << streamTypeParamForAssetType(s) << adBlock(s) << partnerParam()
         << distributionNetworkParam() << deviceInfoParam() << appSectionParam(s) << gestureValueParam(s);
    return line.text;
}

std::string QOLMDWTracker::urlParamsForContentEndEvent(const QOLMSnapshotPtr& s) {
    Line line{contentLineStart("end")};
    line << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt) << contentGUIDParam(s, false)
         << sourceHostParam() << componentIDParam() << mediaApplicationIdentifierParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaIDParam(s) << mediaReleaseIDParam(s) << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << streamTypeParamForAssetType(s) << partnerParam() << deviceInfoParam()
         << appSectionParam(s) << gestureValueParam(s);
    return line.text;
}

std::string QOLMDWTracker::urlParamsForSegmentEndEvent(const QOLMSnapshotPtr& s) {
    Line line{contentLineStart("end")};
    line << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt) << contentGUIDParam(s, false)
         << mediaApplicationIdentifierParam() << sourceHostParam() << componentIDParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaIDParam(s) << mediaReleaseIDParam(s) << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << liveStreamStatusParamWithLiveStatus(s && s->isLive(), s && s->isLiveClip())
         << partnerParam() << deviceInfoParam() << appSectionParam(s) << gestureValueParam(s);
    // Closed only after the line is complete. Both sdlvrytype and the segment pairs in gestval
    // read currentSegment_, and clearing it earlier would make this look like a plain content end.
    currentSegment_ = 0;
    return line.text;
}

std::string QOLMDWTracker::urlParamsForAdEndEvent(const QOLMSnapshotPtr& s) {
    Line line{contentLineStart("end")};
    line << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt) << contentGUIDParam(s, true)
         << sourceHostParam() << componentIDParam() << mediaApplicationIdentifierParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaIDParam(s) << mediaReleaseIDParam(s) << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << streamTypeParamForAssetType(s) << adBlock(s) << partnerParam()
         << distributionNetworkParam() << deviceInfoParam() << appSectionParam(s) << gestureValueParam(s);
    return line.text;
}

std::string QOLMDWTracker::urlParamsForPlayEvent(const QOLMSnapshotPtr& s) {
    Line line{contentLineStart("play")};
    line << userIDParam(s ? s->userId() : std::nullopt) << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt)
         << contentGUIDParam(s, false) << sourceHostParam() << componentIDParam() << mediaApplicationIdentifierParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaIDParam(s) << mediaReleaseIDParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << bandwidth() << bitrateParam(s) << partnerParam() << deviceInfoParam()
         << environmentParam() << appSectionParam(s) << gestureValueParam(s);
    auto ad = adOf(s);
    // The ad block is added only when an ad with an ID is present. This matters for the ad
    // quartile notifications, which are sent through this same play line.
    if (ad && ad->adID()) line << adBlock(s);
    return line.text;
}

// The common layout for pause, unpause, rewind and forward. The extra text, already in key=value
// form, goes between the device and the app section; an empty one is left out so that no blank
// parameter is appended.
std::string QOLMDWTracker::pauseLikeLine(const std::string& event, const QOLMSnapshotPtr& s, const std::string& extra) {
    Line line{contentLineStart(event)};
    line << userIDParam(s ? s->userId() : std::nullopt) << contentGUIDParam(s, false) << sourceHostParam()
         << componentIDParam() << mediaApplicationIdentifierParam() << playerTimeForTimeInterval(s ? s->sessionTime() : 0)
         << mediaIDParam(s) << mediaReleaseIDParam(s) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << partnerParam() << deviceInfoParam();
    if (!extra.empty()) line << extra;
    line << appSectionParam(s) << gestureValueParam(s);
    return line.text;
}

std::string QOLMDWTracker::urlParamsForPauseEvent(const QOLMSnapshotPtr& s) {
    // Called for its effect of starting the pause clock; the returned eventdur is not used, as a
    // pause line carries none. Without this call the following unpause would measure from an older
    // pause or report 0.
    pauseDurationForEvent("pause");
    return pauseLikeLine("pause", s, "");
}

std::string QOLMDWTracker::urlParamsForUnPauseEvent(const QOLMSnapshotPtr& s) {
    std::string duration = pauseDurationForEvent("unpause");
    return pauseLikeLine("unpause", s, duration);
}

std::string QOLMDWTracker::urlParamsForRewindEvent(const QOLMSnapshotPtr& s) {
    return pauseLikeLine("rewind", s, seekEventDuration(s));
}

std::string QOLMDWTracker::urlParamsForForwardEvent(const QOLMSnapshotPtr& s) {
    return pauseLikeLine("forward", s, seekEventDuration(s));
}

std::optional<std::string> QOLMDWTracker::urlParamsForBeaconEvent(const QOLMSnapshotPtr& s) {
    // No beacon while an ad is present. makeBeaconCallWithURLParams returns on the empty result
    // before touching its timer, so the first beacon after an ad is not delayed by those skipped
    // during it.
    if (adOf(s)) return std::nullopt;
    Line line{contentLineStart("beacon")};
    line << userIDParam(s ? s->userId() : std::nullopt) << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt)
         << contentGUIDParam(s, false) << sourceHostParam() << componentIDParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaIDParam(s) << mediaReleaseIDParam(s) << mediaTitleParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << bandwidth() << bitrateParam(s) << partnerParam() << environmentParam()
         << gestureValueParam(s) << beaconSessionIdentifierParam() << beaconUserIdentifierParam(s)
         << beaconPlatformParam() << beaconEpisodeParam(s) << beaconPremiumParam(s)
         << beaconAffiliateParamFromMediaAssetTypeID(s);
    return line.text;
}

// The common layout for screen, share and related events. gestvalBeforePart swaps only the last
// two fixed parameters, and withAdBlock adds the ad block if an ad with an ID is present.
std::string QOLMDWTracker::shareLikeLine(const std::string& event, const QOLMSnapshotPtr& s, bool gestvalBeforePart,
                                         bool withAdBlock) {
    Line line{contentLineStart(event)};
    line << userIDParam(s ? s->userId() : std::nullopt) << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt)
         << contentGUIDParam(s, false) << sourceHostParam() << componentIDParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaIDParam(s) << mediaReleaseIDParam(s)
         << mediaAssetTypeIDParamByQOLMSnapshotRecord(s) << mediaLengthParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam();
    if (gestvalBeforePart) line << gestureValueParam(s) << partnerParam();
    else line << partnerParam() << gestureValueParam(s);
    auto ad = adOf(s);
    if (withAdBlock && ad && ad->adID()) line << adBlock(s);
    return line.text;
}

std::string QOLMDWTracker::urlParamsForFullScreenEvent(const QOLMSnapshotPtr& s) {
    return shareLikeLine("fullscreen", s, false, true);
}
std::string QOLMDWTracker::urlParamsForNormalScreenEvent(const QOLMSnapshotPtr& s) {
    return shareLikeLine("normalscreen", s, false, true);
}
std::string QOLMDWTracker::urlParamsForShareEvent(const QOLMSnapshotPtr& s) { return shareLikeLine("share", s, false, false); }
std::string QOLMDWTracker::urlParamsForShareNetworkEvent(const QOLMSnapshotPtr& s) {
    return shareLikeLine("share_network", s, true, false);
}
std::string QOLMDWTracker::urlParamsForRelatedEvent(const QOLMSnapshotPtr& s) {
    return shareLikeLine("related", s, true, false);
}
std::string QOLMDWTracker::urlParamsForRelatedClickEvent(const QOLMSnapshotPtr& s) {
    return shareLikeLine("related_click", s, true, false);
}

std::string QOLMDWTracker::urlParamsForForcedEndEvent(const QOLMSnapshotPtr& s) {
    Line line{contentLineStart("forced_end")};
    line << userIDParam(s ? s->userId() : std::nullopt) << subscriptionStatusParam(s ? s->subscriptionStatus() : std::nullopt)
         << contentGUIDParam(s, false) << sourceHostParam() << componentIDParam() << mediaApplicationIdentifierParam()
         << playerTimeForTimeInterval(s ? s->sessionTime() : 0) << mediaAssetTypeIDParamByQOLMSnapshotRecord(s)
         << mediaIDParam(s) << mediaReleaseIDParam(s);
    line << mediaTimeForEvent(s);
    line << mediaNumParam() << bandwidth() << bitrateParam(s) << appSectionParam(s) << gestureValueParam(s)
         << partnerParam() << deviceInfoParam();
    return line.text;
}

// MARK: - Sending

std::string QOLMDWTracker::encodedURL(const std::string& prefix, const std::string& line) {
    // Escapes the finished URL while keeping "&", "=" and the escapes that param() made. A value
    // "a&b" arrives here as "a%26b" and stays so; without keepEscapes it would turn into
    // "a%2526b".
    return escapeWith(prefix + line, true, true);
}

namespace qolm_dw_tracker {

// The test is case-sensitive and takes only http and https, so a missing, empty or relative prefix
// stops the call before a URL is made.
bool isUsablePrefix(const std::optional<std::string>& prefix) {
    return prefix && (startsWith(*prefix, "http://") || startsWith(*prefix, "https://"));
}

}  // namespace qolm_dw_tracker

void QOLMDWTracker::makeTrackingCallWithURLParams(const std::string& line) {
    // The line has been built by now, so changes its builder made, such as a higher media number,
    // remain even when nothing is sent.
    if (!isUsablePrefix(hostURLString_)) {
        ZTR_LOG(WARNING, "No data-warehouse event prefix: line not sent");
        return;
    }
    makeTrackingCallWithUrlToPing(encodedURL(*hostURLString_, line));
}

void QOLMDWTracker::makeBeaconCallWithURLParams(const std::optional<std::string>& line) {
    if (!line) return;
    double now = platform::clock().now();
    // At most one beacon in nine seconds: after one at 100, a call at 108.9 is dropped and one at
    // 109 goes out.
    if (now - lastBeaconPing_ < 9) return;
    // Set before the prefix check, so a missing prefix is also logged at most once per interval
    // rather than at every beacon.
    lastBeaconPing_ = now;
    if (!isUsablePrefix(beaconURLString_)) {
        ZTR_LOG(WARNING, "No data-warehouse beacon prefix: line not sent");
        return;
    }
    makeTrackingCallWithUrlToPing(encodedURL(*beaconURLString_, *line));
}

void QOLMDWTracker::makeTrackingCallWithUrlToPing(const std::string& urlText) {
    // Captured to keep the tracker alive until the request is done; the block does not use it
    // otherwise. It requires the tracker to be owned by a shared_ptr.
    auto self = shared_from_this();
    platform::DispatchQueue::global()->async([self, urlText] {
        platform::ErrorPtr error;
        try {
            platform::HTTPSession session;
            platform::HTTPRequest request(urlText);
            request.timeoutInterval = kPingTimeout;
            request.cachePolicy = platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
            request.keepsBody = false;
            // Blocks until the answer is in, which is why the whole exchange runs on the global
            // queue and not on the caller's thread.
            auto result = session.fetchSynchronously(std::move(request));
            if (result.error) {
                error = result.error;
            } else {
                // A result with neither an error nor a response counts as status 0 and so becomes
                // an error. Only 200 to 299 passes: 204 is a success, 304 is not.
                long status = result.response ? result.response->statusCode() : 0;
                if (status < 200 || status > 299)
                    error = platform::makeError(kQOLMDWErrorDomain, status,
                                                platform::format("The beacon was answered with status %ld", status));
            }
        } catch (const std::exception& exception) {
            // Caught here so that a failing request ends in the error notification instead of an
            // exception leaving the queued block.
            error = platform::makeError(kQOLMDWErrorDomain, 0, exception.what());
            ZTR_LOG(ERROR, "%@", std::string(exception.what()));
        }
        // Exactly one of the two notifications is posted per ping, from the queue's thread rather
        // than from the one that asked for the ping.
        auto& center = platform::NotificationCenter::defaultCenter();
        if (error) {
            center.post(kQOLMDWNetworkErrorNotification, Value(error));
        } else {
            ZTR_LOG(DEBUG, "DW ping: %@", urlText);
            center.post(kQOLMDWNetworkPingNotification, Value(urlText));
        }
    });
}

// MARK: - Routing

void QOLMDWTracker::registerObservers() {
    // The handlers hold the tracker weakly. A strong reference would let a registered handler keep
    // the tracker alive, so its destructor might never run.
    std::weak_ptr<QOLMDWTracker> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, void (QOLMDWTracker::*handler)(const platform::Notification&)) {
        observers_.push_back(center.addObserver(name, Value(), [weak, handler](const platform::Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n);
        }));
    };
    observe(kQOLMEvent, &QOLMDWTracker::routeEventFromNotification);
    observe(kQOLMDidStartPlayingContent, &QOLMDWTracker::makeTrackingCallForContentStartFromNotification);
    observe(kQOLMDidEndPlayingContent, &QOLMDWTracker::makeTrackingCallForContentEndFromNotification);
    observe(kQOLMDidStartPlayingAd, &QOLMDWTracker::makeTrackingCallForAdStartFromNotification);
    observe(kQOLMDidEndPlayingAd, &QOLMDWTracker::makeTrackingCallForAdEndFromNotification);
    // The three ad quartiles share the handler for the user's play, so they are reported as play
    // lines with ad data rather than as events of their own.
    observe(kQOLMAdFirstQuartile, &QOLMDWTracker::makeTrackingCallForPlayFromNotification);
    observe(kQOLMAdSecondQuartile, &QOLMDWTracker::makeTrackingCallForPlayFromNotification);
    observe(kQOLMAdThirdQuartile, &QOLMDWTracker::makeTrackingCallForPlayFromNotification);
    observe(kQOLMUserPlay, &QOLMDWTracker::makeTrackingCallForPlayFromNotification);
    observe(kQOLMUserPause, &QOLMDWTracker::makeTrackingCallForPauseFromNotification);
    observe(kQOLMTrackingBeacon, &QOLMDWTracker::makeTrackingCallForBeaconFromNotification);
    // The same notification drives two handlers, the beacon and the periodic play line. Each has
    // its own timer, so one being held back does not affect the other.
    observe(kQOLMTrackingBeacon, &QOLMDWTracker::makePeriodicPlayCallFromNotification);
    observe(kQOLMUserSeekStarted, &QOLMDWTracker::makeTrackingCallForSeekFromNotification);
}

void QOLMDWTracker::routeEventFromNotification(const platform::Notification& notification) {
    const Value& name = notification.userInfo[kQOLMEventNameKey];
    if (!name.isString()) return;
    std::string event = name.stringValue();
    if (event == kQOLMDWEventInit) {
        paused_ = false;
        makeTrackingCallWithURLParams(urlParamsForInitEvent());
    } else if (event == kQOLMDWEventSegmentStart) {
        // Only switches segment tracking on. The segment is opened by the next content or ad
        // start, through makeContentStartCallIfNeeded.
        trackingSegments_ = true;
    } else if (event == kQOLMDWEventSegmentEnd) {
        trackingSegments_ = false;
        // Closes the segment without sending a line. A content end that arrives afterwards is
        // therefore sent as a plain content end.
        currentSegment_ = 0;
    }
}

void QOLMDWTracker::makeContentStartCallIfNeeded(const QOLMSnapshotPtr& snapshot) {
    // Sends the content start once while segments are tracked. currentSegment_ doubles as the
    // "already sent" mark, and the end line of a segment sets it back to 0, so the next start
    // sends it again.
    if (!trackingSegments_ || currentSegment_ != 0) return;
    makeTrackingCallWithURLParams(urlParamsForContentStartEvent(snapshot));
    // Set after the line is built, so the content start itself carries no segment pairs while the
    // lines that follow do.
    currentSegment_ = 1;
}

void QOLMDWTracker::makeTrackingCallForContentStartFromNotification(const platform::Notification& notification) {
    auto snapshot = dwSnapshotOf(notification);
    if (trackingSegments_) {
        // The order matters: this opens the segment that the seg_start line below describes. If an
        // ad came first and has already opened it, nothing is sent here and only seg_start goes
        // out.
        makeContentStartCallIfNeeded(snapshot);
        makeTrackingCallWithURLParams(urlParamsForSegmentStartEvent(snapshot));
    } else {
        makeTrackingCallWithURLParams(urlParamsForContentStartEvent(snapshot));
    }
}

void QOLMDWTracker::makeTrackingCallForContentEndFromNotification(const platform::Notification& notification) {
    auto snapshot = dwSnapshotOf(notification);
    // Decided by whether a segment is open, not by trackingSegments_, so the end line matches the
    // start that was really sent.
    if (currentSegment_ >= 1) makeTrackingCallWithURLParams(urlParamsForSegmentEndEvent(snapshot));
    else makeTrackingCallWithURLParams(urlParamsForContentEndEvent(snapshot));
}

void QOLMDWTracker::makeTrackingCallForAdStartFromNotification(const platform::Notification& notification) {
    auto snapshot = dwSnapshotOf(notification);
    // An ad ahead of segmented content must not precede the content start, so that line is sent
    // first if it is still due. Outside segment tracking this does nothing.
    makeContentStartCallIfNeeded(snapshot);
    makeTrackingCallWithURLParams(urlParamsForAdStartEvent(snapshot));
}

void QOLMDWTracker::makeTrackingCallForAdEndFromNotification(const platform::Notification& notification) {
    makeTrackingCallWithURLParams(urlParamsForAdEndEvent(dwSnapshotOf(notification)));
}

void QOLMDWTracker::makeTrackingCallForPlayFromNotification(const platform::Notification& notification) {
    auto snapshot = dwSnapshotOf(notification);
    // The first play after a pause is reported as "unpause" with the length of the pause; further
    // ones are "play" until the next pause. paused_ is cleared here, so one pause gives one
    // unpause.
    if (paused_) {
        paused_ = false;
        makeTrackingCallWithURLParams(urlParamsForUnPauseEvent(snapshot));
    } else {
        makeTrackingCallWithURLParams(urlParamsForPlayEvent(snapshot));
    }
}

void QOLMDWTracker::makeTrackingCallForPauseFromNotification(const platform::Notification& notification) {
    paused_ = true;
    makeTrackingCallWithURLParams(urlParamsForPauseEvent(dwSnapshotOf(notification)));
}

void QOLMDWTracker::makeTrackingCallForBeaconFromNotification(const platform::Notification& notification) {
    makeBeaconCallWithURLParams(urlParamsForBeaconEvent(dwSnapshotOf(notification)));
}

void QOLMDWTracker::makePeriodicPlayCallFromNotification(const platform::Notification& notification) {
    auto snapshot = dwSnapshotOf(notification);
    // Two separate signs of an ad are checked, the ad model and the progress info, and either one
    // suppresses the line. The timer is left alone in that case.
    if (snapshot && snapshot->adModel()) return;
    auto progress = snapshot ? snapshot->videoProgressInfo() : nullptr;
    if (progress && progress->isAd()) return;
    double now = platform::clock().now();
    double contentTime = progress ? progress->currentTime() : 0;
    // Up to and including 60 seconds of content the gap is 14 seconds, after that 59. With the
    // last line at clock time 200, position 45 allows the next from 214, while position 61 waits
    // until 259. Missing progress counts as position 0.
    double interval = contentTime > 60 ? 59 : 14;
    if (now - lastPeriodicPlayPing_ < interval) return;
    lastPeriodicPlayPing_ = now;
    makeTrackingCallWithURLParams(urlParamsForPlayEvent(snapshot));
}

void QOLMDWTracker::makeTrackingCallForSeekFromNotification(const platform::Notification& notification) {
    auto snapshot = dwSnapshotOf(notification);
    // Only a negative duration is a rewind. Zero, or a missing snapshot, is sent as "forward" with
    // eventdur=0.
    if (snapshot && snapshot->seekDuration() < 0) makeTrackingCallWithURLParams(urlParamsForRewindEvent(snapshot));
    else makeTrackingCallWithURLParams(urlParamsForForwardEvent(snapshot));
}

// Clears what belongs to one video. The media number, session IDs and segment state are kept,
// since they span several videos.
void QOLMDWTracker::resetForNewVideo() {
    paused_ = false;
    // Zero lies far in the past for both timers, so the new video's first beacon and first
    // periodic play line are not held back.
    lastBeaconPing_ = 0;
    lastPeriodicPlayPing_ = 0;
    // Without this, an ad ahead of the new video would report the previous video's last position
    // as its medtime.
    lastContentTime_ = 0;
}
