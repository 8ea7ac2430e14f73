/*
 * Plays scripted stitched-ad streams and reports their ad breaks. A session looks up a script by
 * asset key in the shared kit, builds a stream from it and starts its load on the main queue.
 * Breaks then reach the delegate by two separate paths: the playhead times passed to
 * updatePlayerTime, and timed events queued once the load succeeds. The kit's mutex guards just
 * its scripts and its lists of sessions and streams; a stream's own break state has no lock and
 * relies on main-thread use.
 */
#include "platform/kits/StitchedAdSessionKit.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

void recordStitchedAdCall(const std::string& operation, Array arguments = {}) {
    KitRecorder::shared()->record(kStitchedAdSessionKit, operation, std::move(arguments));
}

// An unset text is recorded as an empty Value, which keeps it apart from a text that is set but
// has no characters.
Value optionalText(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// Tests presence, not content: the record shows whether a key was set or cleared, never the key
// itself.
Value redactedOptional(const std::optional<std::string>& text) { return text ? Value(kKitRedactedSecret) : Value(); }

std::optional<URL> optionalURL(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return URL::parse(*text);
}

}  // namespace

// --- Contexts ---

void StitchedAdSessionContext::setSubdomain(std::optional<std::string> v) {
    // Recorded before the move, since v no longer holds its text afterwards. The other setters
    // keep the same order.
    recordStitchedAdCall("setSubdomain", {optionalText(v)});
    subdomain_ = std::move(v);
}

void StitchedAdSessionContext::setApiKey(std::optional<std::string> v) {
    recordStitchedAdCall("setApiKey", {redactedOptional(v)});
    apiKey_ = std::move(v);
}

void StitchedAdSessionContext::setApplicationKey(std::optional<std::string> v) {
    recordStitchedAdCall("setApplicationKey", {redactedOptional(v)});
    applicationKey_ = std::move(v);
}

void StitchedAdStreamContext::setAssetKey(std::optional<std::string> v) {
    recordStitchedAdCall("setAssetKey", {optionalText(v)});
    assetKey_ = std::move(v);
}

void StitchedAdStreamContext::setTrackingData(Value v) {
    recordStitchedAdCall("setTrackingData", {v.isNone() ? Value() : Value(kKitRedactedSecret)});
    trackingData_ = std::move(v);
}

void StitchedAdStreamContext::setAdDecisionServerData(Value v) {
    recordStitchedAdCall("setAdDecisionServerData", {v.isNone() ? Value() : Value(kKitRedactedSecret)});
    adDecisionServerData_ = std::move(v);
}

// --- Breaks, events, overlay ---

void StitchedAdBreak::setUnwatched(bool unwatched) {
    // The start time tells the record which break was changed. endCurrentBreak writes unwatched_
    // directly, so the kit's own change leaves no record.
    recordStitchedAdCall("setUnwatched", {Value(startTime_), Value(unwatched)});
    unwatched_ = unwatched;
}

std::string StitchedAdBreak::description() const {
    // The number after the plus is the duration, not the end time.
    return "<StitchedAdBreak " + position_.value_or("(none)") + " " + text_reading::numberText(startTime_) + "+" +
           text_reading::numberText(duration_) + ">";
}

void StitchedAdOverlayView::setOverlayDelegate(std::weak_ptr<StitchedAdOverlayViewDelegate> delegate) {
    // Expiry is read before the move; a moved-from weak_ptr is empty and would be recorded as no
    // delegate.
    recordStitchedAdCall("setOverlayDelegate", {Value(!delegate.expired())});
    overlayDelegate_ = std::move(delegate);
}

void StitchedAdOverlayView::openClickThrough() {
    recordStitchedAdCall("openClickThrough");
    // Locking the weak reference keeps the delegate alive during the call. If it is gone, the tap
    // is recorded and nothing else happens.
    if (auto delegate = overlayDelegate()) delegate->pause();
}

void StitchedAdOverlayView::closeClickThrough() {
    recordStitchedAdCall("closeClickThrough");
    if (auto delegate = overlayDelegate()) delegate->play();
}

// With at = 10 and seconds = 3 this gives 3 left at 10, 2 at 11, 1 at 12 and the end at 13. With
// seconds = 0 just the end remains, at `at` itself. The events share one break object.
std::vector<StitchedAdTimelineEvent> StitchedAdTimelineEvent::breakCountdown(double at,
                                                                             std::shared_ptr<StitchedAdBreak> adBreak,
                                                                             std::int64_t seconds) {
    std::vector<StitchedAdTimelineEvent> events;
    for (std::int64_t left = seconds; left >= 1; --left)
        events.push_back({at + static_cast<double>(seconds - left), Kind::BreakProgress, adBreak, left});
    events.push_back({at + static_cast<double>(seconds), Kind::BreakEnd, adBreak, 0});
    return events;
}

// --- Stream ---

StitchedAdStream::StitchedAdStream(std::shared_ptr<StitchedAdStreamContext> context, StitchedAdStreamScript script)
    : context_(std::move(context)), script_(std::move(script)) {
    // Each stream gets break objects of its own, so a watched mark on one stream does not show on
    // another made from the same script. Script order is kept, not sorted.
    for (const auto& b : script_.breaks)
        adBreaks_.push_back(std::make_shared<StitchedAdBreak>(b.position, b.startTime, b.duration, b.unwatched));
}

void StitchedAdStream::setDelegate(std::weak_ptr<StitchedAdStreamDelegate> delegate) {
    recordStitchedAdCall("setDelegate", {Value(!delegate.expired())});
    delegate_ = std::move(delegate);
}

void StitchedAdStream::setOverlayContainerView(std::shared_ptr<StitchedAdOverlayView> view) {
    recordStitchedAdCall("setOverlayContainerView", {Value(view != nullptr)});
    overlayContainerView_ = std::move(view);
}

std::optional<URL> StitchedAdStream::manifestURL() const { return optionalURL(script_.manifestURL); }
std::optional<URL> StitchedAdStream::hdManifestURL() const { return optionalURL(script_.hdManifestURL); }
std::optional<URL> StitchedAdStream::lowBitrateManifestURL() const {
    return optionalURL(script_.lowBitrateManifestURL);
}
std::optional<URL> StitchedAdStream::activityURL() const { return optionalURL(script_.activityURL); }

// Taken from the script's own list; not derived from the breaks, so a script has to keep the two
// in step.
Value StitchedAdStream::midrollStartTimes() const {
    Value times = Value::array();
    for (double t : script_.midrollStartTimes) times.push(Value(t));
    return times;
}

// Subtracts the part of each break that lies before the given time. With breaks at 0 for 15 s and
// at 60 for 30 s, stream time 70 gives 70 - 15 - 10 = 45, the same as stream time 60. The order of
// the breaks does not matter here.
std::int64_t StitchedAdStream::streamTimeWithoutAdsForStreamTime(std::int64_t streamTime) {
    recordStitchedAdCall("streamTimeWithoutAdsForStreamTime", {Value(streamTime)});
    double content = static_cast<double>(streamTime);
    for (const auto& b : adBreaks_) {
        if (b->startTime() >= static_cast<double>(streamTime)) continue;
        content -= std::min(b->duration(), static_cast<double>(streamTime) - b->startTime());
    }
    // Fractions round down, and a negative result becomes 0.
    return static_cast<std::int64_t>(std::max(0.0, std::floor(content)));
}

// Needs the breaks in stream order, because adsBefore turns each start into content time. With
// breaks at 0 for 15 s and at 60 for 30 s, the second sits at content time 60 - 15 = 45. Content
// 45 maps to 60, the break's start, while 46 maps to 46 + 15 + 30 = 91, one second past its end.
std::int64_t StitchedAdStream::streamTimeWithAdsForContentTime(std::int64_t contentTime) {
    recordStitchedAdCall("streamTimeWithAdsForContentTime", {Value(contentTime)});
    double stream = static_cast<double>(contentTime);
    double adsBefore = 0;
    for (const auto& b : adBreaks_) {
        double breakContentTime = b->startTime() - adsBefore;
        // The strict comparison leaves out a break that starts exactly at the content time, so
        // content 0 with a break at 0 stays at stream time 0.
        if (breakContentTime < static_cast<double>(contentTime)) stream += b->duration();
        adsBefore += b->duration();
    }
    return static_cast<std::int64_t>(std::floor(stream));
}

// If breaks overlap, the first in list order wins. A break of zero duration never matches.
std::shared_ptr<StitchedAdBreak> StitchedAdStream::adBreakAtTime(double time) {
    recordStitchedAdCall("adBreakAtTime", {Value(time)});
    for (const auto& b : adBreaks_)
        if (time >= b->startTime() && time < b->endTime()) return b;
    return nullptr;
}

// Works for breaks in any order; on equal starts the later one in the list wins. The break found
// may already have ended by the given time.
std::shared_ptr<StitchedAdBreak> StitchedAdStream::nearestPreviousAdBreakForTime(double time) {
    recordStitchedAdCall("nearestPreviousAdBreakForTime", {Value(time)});
    std::shared_ptr<StitchedAdBreak> found;
    for (const auto& b : adBreaks_)
        if (b->startTime() <= time && (!found || b->startTime() >= found->startTime())) found = b;
    return found;
}

void StitchedAdStream::updatePlayerTime(double seconds) {
    recordStitchedAdCall("updatePlayerTime", {Value(seconds)});
    // Kept even when the next line stops all break handling.
    lastPlayerTime_ = seconds;
    if (complete_ || !script_.playsBreaksAtPlayhead) return;
    std::shared_ptr<StitchedAdBreak> here;
    for (const auto& b : adBreaks_)
        if (seconds >= b->startTime() && seconds < b->endTime()) here = b;
    // The old break ends before a new one can start, so for adjoining breaks the delegate hears
    // the end first. A seek out of a break ends it here too.
    if (currentBreak_ && currentBreak_ != here) endCurrentBreak();
    if (!here) {
        // Leaving the breaks forgets a refusal, so coming back to the same break asks the delegate
        // again.
        declinedBreak_.reset();
        return;
    }
    auto delegate = this->delegate();
    if (!delegate) return;
    if (!currentBreak_) {
        // A refused break is asked about once, not on each time update while the playhead stays
        // inside it.
        if (here == declinedBreak_) return;
        if (!delegate->streamShouldProcessAdBreak(here)) {
            declinedBreak_ = here;
            return;
        }
        declinedBreak_.reset();
        currentBreak_ = here;
        // -1 means that nothing has been reported for this break yet.
        lastRemaining_ = -1;
    }
    // For a break from 30 to 45, time 30 gives 15, 30.4 still gives 15 and sends no new report,
    // and 31 gives 14. The playhead is before the break's end here, so the value is at least 1.
    auto remaining = static_cast<std::int64_t>(std::ceil(currentBreak_->endTime() - seconds));
    if (remaining == lastRemaining_) return;
    bool first = lastRemaining_ < 0;
    lastRemaining_ = remaining;
    // A local reference keeps the break alive and unchanged for both calls, even if the delegate
    // moves the playhead from its callback and currentBreak_ is reset.
    auto adBreak = currentBreak_;
    delegate->streamAdBreakDidStart(adBreak, remaining);
    if (first) delegate->streamAdEventDidStart(std::make_shared<StitchedAdEvent>("start", adBreak));
}

void StitchedAdStream::endCurrentBreak() {
    auto ended = std::move(currentBreak_);
    currentBreak_.reset();
    // A break played into its last second counts as watched; one left earlier stays as it was.
    if (lastRemaining_ >= 0 && lastRemaining_ <= 1) ended->unwatched_ = false;
    lastRemaining_ = -1;
    if (auto delegate = this->delegate()) delegate->streamAdBreakDidEnd(ended);
}

void StitchedAdStream::playbackComplete() {
    recordStitchedAdCall("playbackComplete");
    // Nothing sets this back, so later time updates report no breaks. Timeline events already
    // queued still run.
    complete_ = true;
}

void StitchedAdStream::timedID3Metadata(const Value& metadata) {
    recordStitchedAdCall("timedID3Metadata", {metadata});
}

// Reports at once, with no record entry and no wait for the script's timeline.
void StitchedAdStream::expire() {
    if (auto delegate = this->delegate()) delegate->streamDidExpire(selfStream());
}

void StitchedAdStream::startLoading() {
    // The answer is taken when the stream is requested, not when it is delivered, so scripted
    // answers are used up in request order. Without one the load succeeds.
    auto answer = KitScript::shared()->next(kStitchedAdSessionKit, "loadStream", KitAnswer::success());
    // The pending delivery does not keep the stream alive. selfStream() needs a stream already
    // owned by a shared_ptr, so this cannot run from the constructor.
    std::weak_ptr<StitchedAdStream> weak = selfStream();
    KitScript::deliver(DispatchQueue::main(), answer.delay, [weak, answer] {
        auto stream = weak.lock();
        if (!stream) return;
        // Looked up at delivery, so a delegate set after the request but before the answer still
        // gets the report.
        auto delegate = stream->delegate();
        if (answer.succeeded()) {
            // Runs with or without a delegate, since one may be set before the first event is due.
            // Event times count from this point.
            stream->scheduleTimeline();
            if (delegate) delegate->streamDidLoad(stream);
        } else if (delegate) {
            delegate->streamFailedToLoad(answer.error ? answer.error
                                                      : makeError(kKitStandInErrorDomain, -1, "The stream has no content."));
        }
    });
}

void StitchedAdStream::scheduleTimeline() {
    std::weak_ptr<StitchedAdStream> weak = selfStream();
    for (const auto& event : script_.timeline) {
        // The event is copied into the task, which holds the stream weakly; a stream that is gone
        // by then skips it.
        DispatchQueue::main()->after(event.at, [weak, event] {
            if (auto stream = weak.lock()) stream->runTimelineEvent(event);
        });
    }
}

// An event due while no delegate is set is dropped, not kept for later. These reports pass on the
// break named in the script and leave currentBreak_ and the watched marks alone.
void StitchedAdStream::runTimelineEvent(const StitchedAdTimelineEvent& event) {
    auto delegate = this->delegate();
    if (!delegate) return;
    switch (event.kind) {
        case StitchedAdTimelineEvent::Kind::BreakProgress:
            delegate->streamAdBreakDidStart(event.adBreak, event.timeRemaining);
            break;
        case StitchedAdTimelineEvent::Kind::BreakEnd:
            delegate->streamAdBreakDidEnd(event.adBreak);
            break;
        case StitchedAdTimelineEvent::Kind::AdEventStart:
            delegate->streamAdEventDidStart(std::make_shared<StitchedAdEvent>("start", event.adBreak));
            break;
        case StitchedAdTimelineEvent::Kind::Expire:
            delegate->streamDidExpire(selfStream());
            break;
    }
}

// --- Session ---

std::shared_ptr<StitchedAdSession> StitchedAdSession::sessionForContext(
    const std::shared_ptr<StitchedAdSessionContext>& context) {
    recordStitchedAdCall("sessionForContext",
                         {context ? optionalText(context->subdomain()) : Value(),
                          context ? redactedOptional(context->apiKey()) : Value(),
                          context ? redactedOptional(context->applicationKey()) : Value()});
    // Taken before the context is checked, so a call with a null context also uses up a scripted
    // answer.
    auto answer = KitScript::shared()->next(kStitchedAdSessionKit, "sessionForContext", KitAnswer::success());
    if (!answer.succeeded() || !context) return nullptr;
    auto session = std::make_shared<StitchedAdSession>(context);
    StitchedAdSessionKit::shared()->remember(session);
    return session;
}

std::shared_ptr<StitchedAdStream> StitchedAdSession::streamForStreamContext(
    const std::shared_ptr<StitchedAdStreamContext>& context) {
    std::optional<std::string> assetKey = context ? context->assetKey() : std::nullopt;
    recordStitchedAdCall("streamForStreamContext", {optionalText(assetKey)});
    // The stream keeps its own copy of the script; scripts set later affect new streams only. A
    // null context or unset asset key gets the default script.
    auto stream = std::make_shared<StitchedAdStream>(context, StitchedAdSessionKit::shared()->scriptFor(assetKey));
    StitchedAdSessionKit::shared()->remember(stream);
    stream->startLoading();
    return stream;
}

// Reads the script in force now, which may differ from the one an earlier stream for the same
// asset was built with.
Value StitchedAdSession::castCustomDataForStreamContext(const std::shared_ptr<StitchedAdStreamContext>& context) {
    std::optional<std::string> assetKey = context ? context->assetKey() : std::nullopt;
    recordStitchedAdCall("castCustomDataForStreamContext", {optionalText(assetKey)});
    return StitchedAdSessionKit::shared()->scriptFor(assetKey).castCustomData;
}

// --- Kit ---

std::shared_ptr<StitchedAdSessionKit> StitchedAdSessionKit::shared() {
    static SharedInstance<StitchedAdSessionKit> instance;
    return instance.get();
}

void StitchedAdSessionKit::setStreamScript(StitchedAdStreamScript script) {
    std::lock_guard lock(mutex_);
    defaultScript_ = std::move(script);
}

// Appends instead of replacing; scriptFor searches from the back, so the newest script for an
// asset wins.
void StitchedAdSessionKit::setStreamScript(const std::string& assetKey, StitchedAdStreamScript script) {
    std::lock_guard lock(mutex_);
    scripts_.emplace_back(assetKey, std::move(script));
}

// Returns a copy made under the lock, so callers can use it while other scripts are being set.
StitchedAdStreamScript StitchedAdSessionKit::scriptFor(const std::optional<std::string>& assetKey) const {
    std::lock_guard lock(mutex_);
    if (assetKey)
        for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it)
            if (it->first == *assetKey) return it->second;
    return defaultScript_;
}

std::vector<std::shared_ptr<StitchedAdSession>> StitchedAdSessionKit::sessions() const {
    std::lock_guard lock(mutex_);
    return sessions_;
}

std::vector<std::shared_ptr<StitchedAdStream>> StitchedAdSessionKit::streams() const {
    std::lock_guard lock(mutex_);
    return streams_;
}

// The kit holds a strong reference, and nothing here removes it, so sessions and streams live at
// least as long as the kit's lists.
void StitchedAdSessionKit::remember(std::shared_ptr<StitchedAdSession> session) {
    std::lock_guard lock(mutex_);
    sessions_.push_back(std::move(session));
}

void StitchedAdSessionKit::remember(std::shared_ptr<StitchedAdStream> stream) {
    std::lock_guard lock(mutex_);
    streams_.push_back(std::move(stream));
}

}  // namespace platform
