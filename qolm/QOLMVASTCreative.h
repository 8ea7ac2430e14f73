#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QOLMVASTMediaFile.h"
#include "QOLMVASTVideoClick.h"
#include "platform/foundation/Object.h"

// One Creative of a VAST ad: whether it is linear, its duration, its media
// files, its click-through and the tracking URLs of the fifteen events the
// framework knows (other event names are dropped by the parser).
class QOLMVASTCreative : public platform::Object {
public:
    // The tracking events with a list of their own, by their `event` names.
    enum class TrackingEvent : std::size_t {
        start,
        firstQuartile,
        midpoint,
        thirdQuartile,
        complete,
        mute,
        unmute,
        rewind,
        pause,
        resume,
        fullscreen,
        creativeView,
        exitFullscreen,
        acceptInvitationLinear,
        closeLinear,
    };
    static constexpr std::size_t kTrackingEventCount = 15;
    // The event of a Tracking element's `event` name (exact, with case); none for other names.
    static std::optional<TrackingEvent> trackingEventNamed(std::string_view name);
    static std::string_view trackingEventName(TrackingEvent event);

    QOLMVASTCreative() = default;

    const std::string& id() const { return id_; }
    void setId(std::string v) { id_ = std::move(v); }
    const std::string& sequence() const { return sequence_; }
    void setSequence(std::string v) { sequence_ = std::move(v); }
    // A Linear element started inside the creative.
    bool linear() const { return linear_; }
    void setLinear(bool v) { linear_ = v; }
    // Whole seconds.
    std::int64_t duration() const { return duration_; }
    void setDuration(std::int64_t v) { duration_ = v; }
    const std::vector<QOLMVASTMediaFilePtr>& mediaFiles() const { return mediaFiles_; }
    void setMediaFiles(std::vector<QOLMVASTMediaFilePtr> v) { mediaFiles_ = std::move(v); }
    const QOLMVASTVideoClickPtr& vastVideoClick() const { return vastVideoClick_; }
    void setVastVideoClick(QOLMVASTVideoClickPtr v) { vastVideoClick_ = std::move(v); }

    const std::vector<std::string>& trackingURLStrings(TrackingEvent event) const {
        return tracking_[static_cast<std::size_t>(event)];
    }
    void setTrackingURLStrings(TrackingEvent event, std::vector<std::string> urls) {
        tracking_[static_cast<std::size_t>(event)] = std::move(urls);
    }

#define QOLM_VAST_TRACKING_LIST(getter, setter, event)                                            \
    const std::vector<std::string>& getter() const { return trackingURLStrings(TrackingEvent::event); } \
    void setter(std::vector<std::string> v) { setTrackingURLStrings(TrackingEvent::event, std::move(v)); }
    QOLM_VAST_TRACKING_LIST(txStartURLStrings, setTxStartURLStrings, start)
    QOLM_VAST_TRACKING_LIST(txFirstQuartileURLStrings, setTxFirstQuartileURLStrings, firstQuartile)
    QOLM_VAST_TRACKING_LIST(txMidPointURLStrings, setTxMidPointURLStrings, midpoint)
    QOLM_VAST_TRACKING_LIST(txThirdQuartileURLStrings, setTxThirdQuartileURLStrings, thirdQuartile)
    QOLM_VAST_TRACKING_LIST(txCompleteURLStrings, setTxCompleteURLStrings, complete)
    QOLM_VAST_TRACKING_LIST(txMuteURLStrings, setTxMuteURLStrings, mute)
    QOLM_VAST_TRACKING_LIST(txUnmuteURLStrings, setTxUnmuteURLStrings, unmute)
    QOLM_VAST_TRACKING_LIST(txRewindURLStrings, setTxRewindURLStrings, rewind)
    QOLM_VAST_TRACKING_LIST(txPauseURLStrings, setTxPauseURLStrings, pause)
    QOLM_VAST_TRACKING_LIST(txResumeURLStrings, setTxResumeURLStrings, resume)
    QOLM_VAST_TRACKING_LIST(txFullScreenURLStrings, setTxFullScreenURLStrings, fullscreen)
    QOLM_VAST_TRACKING_LIST(txCreativeViewURLStrings, setTxCreativeViewURLStrings, creativeView)
    QOLM_VAST_TRACKING_LIST(txExitFullscreenURLStrings, setTxExitFullscreenURLStrings, exitFullscreen)
    QOLM_VAST_TRACKING_LIST(txAcceptInvitationURLStrings, setTxAcceptInvitationURLStrings, acceptInvitationLinear)
    QOLM_VAST_TRACKING_LIST(txCloseURLStrings, setTxCloseURLStrings, closeLinear)
#undef QOLM_VAST_TRACKING_LIST

    std::string className() const override { return "QOLMVASTCreative"; }

private:
    std::string id_;
    std::string sequence_;
    bool linear_ = false;
    std::int64_t duration_ = 0;
    std::array<std::vector<std::string>, kTrackingEventCount> tracking_;
    std::vector<QOLMVASTMediaFilePtr> mediaFiles_;
    QOLMVASTVideoClickPtr vastVideoClick_;
};

using QOLMVASTCreativePtr = std::shared_ptr<QOLMVASTCreative>;
