#include "QOLMPlayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "AVPlayer_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/KeyValueObserving.h"

using platform::Value;

namespace {

constexpr const char* kKeyRate = "rate";
constexpr const char* kKeyExternalPlaybackActive = "externalPlaybackActive";

// A rate as a whole number, its fraction dropped (1.5 counts as 1). NaN and
// values that are no number give nothing; infinities are held to a finite
// range so that the conversion is defined.
std::optional<long long> wholeRate(const Value& value) {
    if (!value.isNumber()) return std::nullopt;
    double rate = value.doubleValue();
    if (std::isnan(rate)) return std::nullopt;
    rate = std::clamp(rate, -1e15, 1e15);
    return static_cast<long long>(std::trunc(rate));
}

Value changeValue(const Value& change, const char* key) {
    return change.isDictionary() ? change[key] : Value();
}

}  // namespace

QOLMPlayer::QOLMPlayer() {
    if (initDone_) return;
    initDone_ = true;
    // Registered with the whole object's address, which the removal helper uses.
    const void* observer = dynamic_cast<const void*>(this);
    for (const char* keyPath : {kKeyRate, kKeyExternalPlaybackActive})
        addObserver(observer, keyPath, platform::KeyValueObservingOptionNew | platform::KeyValueObservingOptionOld,
                    [this](const std::string& path, const Value& change) { propertyChanged(path, change); });
}

QOLMPlayer::~QOLMPlayer() {
    AVPlayer_QOLM::QOLM_removeSelfAsObserverForKeyPath(*this, kKeyRate);
    AVPlayer_QOLM::QOLM_removeSelfAsObserverForKeyPath(*this, kKeyExternalPlaybackActive);
}

// --- Play and pause ---

template <class Report>
void QOLMPlayer::reportToCurrentItemDelegate(Report report) {
    auto item = currentQOLMItem();
    if (!item) return;
    if (auto delegate = item->delegate()) report(*delegate, *item);
}

void QOLMPlayer::play() {
    AVQueuePlayer::play();
    reportToCurrentItemDelegate([](QOLMPlayerItemDelegate& d, QOLMPlayerItem& i) { d.playerItemDidPlayOnUserRequest(i); });
}

void QOLMPlayer::pause() {
    AVQueuePlayer::pause();
    reportToCurrentItemDelegate(
        [](QOLMPlayerItemDelegate& d, QOLMPlayerItem& i) { d.playerItemDidPauseOnUserRequest(i); });
}

void QOLMPlayer::playAfterAd() {
    AVQueuePlayer::play();
    reportToCurrentItemDelegate([](QOLMPlayerItemDelegate& d, QOLMPlayerItem& i) { d.playerItemDidPlayAfterAd(i); });
}

void QOLMPlayer::pauseForAd() {
    AVQueuePlayer::pause();
    reportToCurrentItemDelegate([](QOLMPlayerItemDelegate& d, QOLMPlayerItem& i) { d.playerItemDidPauseForAd(i); });
}

void QOLMPlayer::playInternal() { AVQueuePlayer::play(); }

void QOLMPlayer::pauseInternal() { AVQueuePlayer::pause(); }

void QOLMPlayer::seektoContentTimeInterval(double seconds) {
    reportToCurrentItemDelegate([this, seconds](QOLMPlayerItemDelegate& d, QOLMPlayerItem& i) {
        d.seekRequestedToContentTimeInterval(i, seconds, *this);
    });
}

std::shared_ptr<QOLMPlayerItem> QOLMPlayer::currentQOLMItem() const {
    return std::dynamic_pointer_cast<QOLMPlayerItem>(currentItem());
}

// --- Detectors ---

void QOLMPlayer::propertyChanged(const std::string& keyPath, const Value& change) {
    if (keyPath == kKeyExternalPlaybackActive)
        externalPlaybackChanged(change);
    else if (keyPath == kKeyRate)
        rateChanged(change);
}

void QOLMPlayer::externalPlaybackChanged(const Value& change) {
    Value now = changeValue(change, platform::kKeyValueChangeNewKey);
    Value before = changeValue(change, platform::kKeyValueChangeOldKey);
    if (!now.isBool() || !before.isBool() || now.boolValue() == before.boolValue()) return;
    bool active = now.boolValue();
    qolmLog(active ? "Airplay Activated" : "Airplay Deactivated");
    Value sender = weak_from_this().lock() ? Value(shared_from_this()) : Value();
    platform::NotificationCenter::defaultCenter().post(active ? kQOLMAirplayActivated : kQOLMAirplayDeactivated,
                                                       sender);
}

void QOLMPlayer::rateChanged(const Value& change) {
    auto now = wholeRate(changeValue(change, platform::kKeyValueChangeNewKey));
    auto before = wholeRate(changeValue(change, platform::kKeyValueChangeOldKey));
    if (!now || !before) return;
    std::string transition = std::to_string(*before) + " to " + std::to_string(*now);
    if (*now >= 2 && *before <= 1) {
        qolmLog("FF Start - Rate Tx - " + transition);
        qolmLog("Time Jump Started");
        if (auto delegate = playerDelegate()) delegate->playerDidStartTimeJump(*this);
    } else if (*now <= 1 && *before >= 2) {
        qolmLog("FF End - Rate Tx - " + transition);
        qolmLog("Time Jump Ended");
        if (auto delegate = playerDelegate()) delegate->playerDidEndTimeJump(*this);
    }
}
