/*
 * Plays ad breaks from scripted answers or from a fetched VAST document and reports them through
 * the kit's delegates. The kit makes loaders; a loader turns each ad request into a schedule,
 * wraps it in an ads manager and hands that to its delegate. The manager must then be initialized,
 * and start() has an effect only once a break has been loaded. From there it moves through loaded,
 * started, progress and complete by posting delayed actions to the main queue. Those actions are
 * not withdrawn on pause, skip or destroy; they check the manager's state when they arrive and do
 * nothing if it has moved on.
 */
#include "platform/kits/ImaScriptedKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPSession.h"
#include "platform/xml/XMLParser.h"
#include "platform/xml/XMLParserDelegate.h"

namespace platform {
namespace {

// Recording, scripting and fetching the next answer all use this one name; a scripted answer is
// found only if they agree.
constexpr const char* kImaScriptedRequestOperation = "requestAdsWithRequest";

void imaScriptedRecord(const std::string& operation, Array arguments = {}) {
    KitRecorder::shared()->record(kImaScriptedKitName, operation, std::move(arguments));
}

// "HH:MM:SS" or "HH:MM:SS.mmm"; 0 for anything else.
double imaScriptedVASTDuration(const std::string& text) {
    int hours = 0, minutes = 0;
    double seconds = 0;
    std::string trimmed = text;
    // For text of blanks alone the first erase empties the string, and the second then gets npos +
    // 1, which is 0, so it is valid too.
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    char extra = 0;
    // The extra character detects trailing text: "00:01:30.5" converts three fields and gives
    // 90.5, while "00:01:30x" converts four and is refused.
    if (std::sscanf(trimmed.c_str(), "%d:%d:%lf%c", &hours, &minutes, &seconds, &extra) != 3) return 0;
    double total = hours * 3600.0 + minutes * 60.0 + seconds;
    // The floating-point field also accepts words such as "inf" and "nan", hence the test for a
    // finite total.
    return std::isfinite(total) && total > 0 ? total : 0;
}

// Reads the first ad with a linear creative of a VAST document.
class ImaScriptedVASTReader : public XMLParserDelegate {
public:
    void didStartElement(XMLParser&, const std::string& name, const std::string&, const std::string&,
                         const Attributes& attributes) override {
        // Clearing at each start tag means an element's text is only what follows the latest tag,
        // so indentation before a child does not end up in the child's value.
        text_.clear();
        if (done_) return;
        if (name == "Ad") {
            // Depth is counted so that an "Ad" nested in another neither resets the record being
            // filled nor finishes it early.
            ++adDepth_;
            if (adDepth_ == 1) {
                current_ = ImaScriptedAd{};
                // Zero means that no duration has been read yet; didEndElement() relies on it to
                // accept the first usable one.
                current_.duration = 0;
                linear_ = false;
                if (const std::string* id = attributes.find("id")) current_.adId = *id;
            }
        } else if (name == "Linear" && adDepth_ > 0) {
            linear_ = true;
        }
    }
    // Text may arrive in several pieces, and CDATA arrives separately, so both append to the same
    // buffer.
    void foundCharacters(XMLParser&, const std::string& string) override { text_ += string; }
    void foundCDATA(XMLParser&, const std::string& block) override { text_ += block; }
    void didEndElement(XMLParser&, const std::string& name, const std::string&, const std::string&) override {
        if (done_ || adDepth_ == 0) return;
        if (name == "AdTitle" && current_.title.empty()) {
            current_.title = text_;
        } else if (name == "Duration" && linear_ && current_.duration <= 0) {
            // A duration that cannot be read gives 0, which leaves the field open for a later
            // "Duration" in the same ad.
            current_.duration = imaScriptedVASTDuration(text_);
        } else if (name == "Ad") {
            --adDepth_;
            // An ad without a linear creative or a positive duration is dropped and the next one
            // is tried. After the first match done_ makes the rest of the document irrelevant.
            if (adDepth_ == 0 && linear_ && current_.duration > 0) {
                found = current_;
                done_ = true;
            }
        }
        text_.clear();
    }

    std::optional<ImaScriptedAd> found;

private:
    ImaScriptedAd current_;
    std::string text_;
    int adDepth_ = 0;
    bool linear_ = false;
    bool done_ = false;
};

}  // namespace

// --- Views ---

IMAAdPlayerView::IMAAdPlayerView() : player_(std::make_shared<AVPlayer>()) {
    layer()->addSublayer(AVPlayerLayer::playerLayerWithPlayer(player_));
}

// --- Schedules ---

std::shared_ptr<ImaScriptedSchedule> ImaScriptedSchedule::cuePointsOnly(Value cuePoints) {
    auto schedule = std::make_shared<ImaScriptedSchedule>();
    schedule->cuePoints = std::move(cuePoints);
    return schedule;
}

Value ImaScriptedSchedule::effectiveCuePoints() const {
    // Explicit cue points win over the breaks. With neither, the result is none rather than an
    // empty array, which callers read as "unknown".
    if (!cuePoints.isNone()) return cuePoints;
    if (breaks.empty()) return Value();
    Value points = Value::array();
    for (const auto& adBreak : breaks) points.push(Value(adBreak.timeOffset));
    return points;
}

// Position counts from 1. The title is derived from the id, and the size is the same for each ad
// made here.
std::shared_ptr<IMAAd> imaScriptedAd(const std::string& adId, int podIndex, double timeOffset, int adPosition,
                                     int totalAds, double duration) {
    auto ad = std::make_shared<IMAAd>();
    ad->adId = adId;
    ad->adTitle = "Ad " + adId;
    ad->duration = duration;
    ad->width = 640;
    ad->height = 360;
    ad->adPodInfo->podIndex = podIndex;
    ad->adPodInfo->timeOffset = timeOffset;
    ad->adPodInfo->adPosition = adPosition;
    ad->adPodInfo->totalAds = totalAds;
    return ad;
}

std::shared_ptr<ImaScriptedSchedule> imaScriptedScheduleFromVAST(const std::string& document) {
    auto parser = std::make_shared<XMLParser>(document);
    auto reader = std::make_shared<ImaScriptedVASTReader>();
    parser->setDelegate(reader);
    parser->parse();
    // Success is judged by whether an ad was found, not by what parse() returns.
    if (!reader->found) return nullptr;
    ImaScriptedAd ad = *reader->found;
    if (ad.adId.empty()) ad.adId = "ad-1";
    // A VAST document carries no break time, so its single ad becomes one break at offset 0, the
    // pre-roll.
    return std::make_shared<ImaScriptedSchedule>(std::vector<ImaScriptedBreak>{{0, {ad}}});
}

// --- Ads manager ---

ImaScriptedAdsManager::ImaScriptedAdsManager(std::shared_ptr<ImaScriptedSchedule> schedule,
                                             std::shared_ptr<IMAAdsRequest> request)
    : schedule_(schedule ? std::move(schedule) : std::make_shared<ImaScriptedSchedule>()),
      request_(std::move(request)),
      played_(schedule_->breaks.size(), false) {}

ImaScriptedAdsManager::~ImaScriptedAdsManager() {
    // The timer's callback holds the manager weakly, so the timer would go on firing to no effect
    // if it were not stopped here.
    if (playheadTimer_) playheadTimer_->invalidate();
}

std::shared_ptr<ImaScriptedAdsManager> ImaScriptedAdsManager::self() {
    // Gives nullptr when no shared_ptr owns the manager, which includes the time when its
    // destructor runs.
    return std::static_pointer_cast<ImaScriptedAdsManager>(weak_from_this().lock());
}

void ImaScriptedAdsManager::record(const std::string& operation, Array arguments) {
    imaScriptedRecord(operation, std::move(arguments));
}

// Runs an action on the main queue after the delay. Actions may capture a bare "this": the weak
// pointer is locked first, and the strong copy keeps the manager alive until the action returns.
// The destroyed_ test is made on delivery, so destroy() also stops actions queued before it.
void ImaScriptedAdsManager::later(std::function<void()> action, double delay) {
    std::weak_ptr<Object> weak = weak_from_this();
    KitScript::deliver(DispatchQueue::main(), delay, [weak, action = std::move(action)] {
        auto manager = std::static_pointer_cast<ImaScriptedAdsManager>(weak.lock());
        if (manager && !manager->destroyed_) action();
    });
}

void ImaScriptedAdsManager::initializeWithAdsRenderingSettings(std::shared_ptr<IMAAdsRenderingSettings> settings) {
    Value elements;
    if (settings && settings->uiElements()) {
        elements = Value::array();
        for (int element : *settings->uiElements()) elements.push(Value(element));
    }
    record("initializeWithAdsRenderingSettings", {elements, Value(settings ? settings->bitrate() : -1)});
    // A repeated call still replaces the settings, and with them the web opener delegate, but the
    // schedule is set going only by the first one.
    renderingSettings_ = std::move(settings);
    if (initialized_ || destroyed_) return;
    initialized_ = true;
    placeAdView();
    // A schedule without breaks sends no events at all, not even a request to resume the content.
    if (schedule_->breaks.empty()) return;
    auto preroll = std::find_if(schedule_->breaks.begin(), schedule_->breaks.end(),
                                [](const ImaScriptedBreak& b) { return b.timeOffset == 0; });
    if (preroll != schedule_->breaks.end()) {
        int index = static_cast<int>(preroll - schedule_->breaks.begin());
        // Posting the load lets the caller finish its own set-up before the loaded event reaches
        // the delegate.
        later([this, index] { loadBreak(index); });
    } else {
        // Without a pre-roll the kit hands the content back at once.
        later([this] {
            requestContentResume();
            pollPlayhead();
        });
    }
}

void ImaScriptedAdsManager::placeAdView() {
    auto container = request_ ? request_->adDisplayContainer() : nullptr;
    auto view = container ? container->adContainer() : nullptr;
    // Without a container there is no ad view and adPlayer() gives nullptr, but the events run
    // just the same.
    if (!view) return;
    adView_ = std::make_shared<IMAAdView>();
    adPlayerView_ = std::make_shared<IMAAdPlayerView>();
    adView_->addSubview(adPlayerView_);
    view->addSubview(adView_);
}

std::shared_ptr<AVPlayer> ImaScriptedAdsManager::adPlayer() const {
    return adPlayerView_ ? adPlayerView_->player() : nullptr;
}

// Builds a new record on each call, so two events about the same ad carry equal but distinct
// objects. Both indexes must be in range.
std::shared_ptr<IMAAd> ImaScriptedAdsManager::adOf(int breakIndex, int adIndex) const {
    const ImaScriptedBreak& adBreak = schedule_->breaks[breakIndex];
    int podIndex = 0;
    // Pods are numbered by time, not by place in the list: breaks at 0, 60, 30 and -1 get the
    // indexes 0, 2, 1 and -1. Mid-rolls with equal offsets share an index.
    if (adBreak.timeOffset < 0) {
        podIndex = -1;
    } else if (adBreak.timeOffset > 0) {
        podIndex = 1;
        for (const auto& other : schedule_->breaks)
            if (other.timeOffset > 0 && other.timeOffset < adBreak.timeOffset) ++podIndex;
    }
    const ImaScriptedAd& ad = adBreak.ads[adIndex];
    auto made = imaScriptedAd(ad.adId, podIndex, adBreak.timeOffset, adIndex + 1,
                              static_cast<int>(adBreak.ads.size()), ad.duration);
    made->adTitle = ad.title;
    return made;
}

void ImaScriptedAdsManager::loadBreak(int breakIndex) {
    // The loaded event needs a first ad to describe, so an empty break is only marked as played.
    if (schedule_->breaks[breakIndex].ads.empty()) {
        played_[breakIndex] = true;
        return;
    }
    // Polling stops while a break is current; adFinished() starts it again if mid-rolls remain.
    if (playheadTimer_) {
        playheadTimer_->invalidate();
        playheadTimer_.reset();
    }
    currentBreak_ = breakIndex;
    currentAd_ = 0;
    // Each break needs its own start() call, so the flag is cleared before the delegate hears of
    // the break and may call start() from the event.
    breakStarted_ = false;
    sendAdEvent(IMAAdEventType::loaded, adOf(breakIndex, 0));
}

void ImaScriptedAdsManager::start() {
    record("start");
    // Calls before a break is loaded, or a second call for the same break, are recorded but change
    // nothing.
    if (destroyed_ || currentBreak_ < 0 || breakStarted_) return;
    // Set before the action is posted, so a second start() in the meantime cannot play the ad
    // twice.
    breakStarted_ = true;
    // A kit begins the break after the call returns, never within it.
    later([this] {
        // The content is asked to pause before the ad's started event, so the two do not play over
        // each other.
        requestContentPause();
        playAd();
    });
}

void ImaScriptedAdsManager::playAd() {
    adPlaying_ = true;
    adPaused_ = false;
    adElapsed_ = 0;
    // The clock state must be ready before the event is sent, because the delegate may call
    // pause() or read adPlaybackInfo() from within it.
    adResumedAt_ = clock().now();
    sendAdEvent(IMAAdEventType::started, adOf(currentBreak_, currentAd_));
    // The delegate may have paused, skipped or destroyed during the event. After a pause, resume()
    // schedules the steps instead.
    if (adPlaying_ && !adPaused_) scheduleAdSteps();
}

// Queues what is left of the current ad as timed steps. For 10 seconds from the start these are
// progress at 1 to 9, quartile events at 2.5, 5 and 7.5, and at 10 the last progress followed by
// the end.
void ImaScriptedAdsManager::scheduleAdSteps() {
    // Each new number voids the steps queued under earlier ones, so calling this again after a
    // resume does not send events twice.
    const unsigned generation = ++generation_;
    const double duration = schedule_->breaks[currentBreak_].ads[currentAd_].duration;
    auto ad = adOf(currentBreak_, currentAd_);
    std::vector<Step> steps;
    // Whole seconds strictly below the duration; the step at the duration itself is added
    // separately, so a fractional length such as 2.5 also ends with full progress.
    for (int second = 1; second < duration; ++second)
        steps.push_back({static_cast<double>(second), [this, second, duration] { sendProgress(second, duration); }});
    steps.push_back({duration, [this, duration] { sendProgress(duration, duration); }});
    const std::pair<double, IMAAdEventType> quartiles[] = {{0.25, IMAAdEventType::firstQuartile},
                                                           {0.5, IMAAdEventType::midpoint},
                                                           {0.75, IMAAdEventType::thirdQuartile}};
    for (const auto& [share, type] : quartiles)
        steps.push_back({duration * share, [this, type, ad] { sendAdEvent(type, ad); }});
    steps.push_back({duration, [this] { adFinished(false); }});
    // The sort must be stable: at equal times steps keep the order in which they were added, so
    // progress to 5 comes before the midpoint at 5, and the final progress before the completion.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
    for (auto& step : steps) {
        // Steps already sent before a pause are left out. With 3 seconds elapsed, a step at 5 is
        // queued with a delay of 2.
        if (step.at <= adElapsed_) continue;
        later(
            [this, generation, action = std::move(step.action)] {
                if (generation == generation_ && adPlaying_ && !adPaused_) action();
            },
            step.at - adElapsed_);
    }
}

void ImaScriptedAdsManager::adFinished(bool skipped) {
    // Taken first, because the indexes move on below while the event must still describe the ad
    // that has just ended.
    auto ad = adOf(currentBreak_, currentAd_);
    adPlaying_ = false;
    // On a skip, the progress, quartile and completion steps still queued must not fire for an ad
    // that is over.
    ++generation_;
    sendAdEvent(skipped ? IMAAdEventType::skipped : IMAAdEventType::complete, ad);
    // The delegate may call destroy() while handling the event, and then the schedule must not
    // advance.
    if (destroyed_) return;
    const auto& adBreak = schedule_->breaks[currentBreak_];
    if (currentAd_ + 1 < static_cast<int>(adBreak.ads.size())) {
        ++currentAd_;
        later([this] {
            sendAdEvent(IMAAdEventType::loaded, adOf(currentBreak_, currentAd_));
            // Later ads of the same break follow without another start(). The extra hop separates
            // loaded from started, as it is for the first ad.
            later([this] { playAd(); });
        });
        return;
    }
    played_[currentBreak_] = true;
    // A negative index means that no break is current, which lets the playhead timer and
    // contentComplete() load the next one.
    currentBreak_ = -1;
    currentAd_ = -1;
    later([this] {
        requestContentResume();
        if (allBreaksPlayed())
            sendAdEvent(IMAAdEventType::allAdsCompleted);
        else
            pollPlayhead();
    });
}

bool ImaScriptedAdsManager::allBreaksPlayed() const {
    // Also true for a schedule without breaks. An unplayed post-roll keeps it false, so the
    // completion of all ads is reported only after that one.
    return std::all_of(played_.begin(), played_.end(), [](bool played) { return played; });
}

void ImaScriptedAdsManager::pollPlayhead() {
    // Only mid-rolls depend on the playhead: the pre-roll is loaded on initialization and the
    // post-roll by contentComplete().
    bool midrollsLeft = false;
    for (std::size_t i = 0; i < played_.size(); ++i)
        if (!played_[i] && schedule_->breaks[i].timeOffset > 0) midrollsLeft = true;
    if (!midrollsLeft || playheadTimer_) return;
    std::weak_ptr<Object> weak = weak_from_this();
    // Checks twice a second, so a break at 30 seconds may load up to about half a second late: a
    // playhead at 29.8 misses it, and the next tick at 30.3 loads it.
    playheadTimer_ = Timer::scheduled(0.5, true, [weak](Timer&) {
        auto manager = std::static_pointer_cast<ImaScriptedAdsManager>(weak.lock());
        if (!manager || manager->destroyed_ || manager->currentBreak_ >= 0) return;
        auto playhead = manager->request_ ? manager->request_->contentPlayhead() : nullptr;
        if (!playhead) return;
        double time = playhead->currentTime();
        // When a seek passes several breaks, the first unplayed one in list order is loaded; the
        // others wait until polling starts again after it.
        for (std::size_t i = 0; i < manager->played_.size(); ++i) {
            const auto& adBreak = manager->schedule_->breaks[i];
            if (!manager->played_[i] && adBreak.timeOffset > 0 && time >= adBreak.timeOffset) {
                manager->loadBreak(static_cast<int>(i));
                return;
            }
        }
    });
}

// Loads the first unplayed break with a negative offset. While another break is current the call
// is ignored and not remembered.
void ImaScriptedAdsManager::contentComplete() {
    if (destroyed_ || currentBreak_ >= 0) return;
    for (std::size_t i = 0; i < played_.size(); ++i) {
        if (!played_[i] && schedule_->breaks[i].timeOffset < 0) {
            int index = static_cast<int>(i);
            later([this, index] { loadBreak(index); });
            return;
        }
    }
}

void ImaScriptedAdsManager::pause() {
    record("pause");
    if (!adPlaying_ || adPaused_) return;
    // Banks the time played since the last start or resume: resumed at 100 and paused at 103 adds
    // 3. adResumedAt_ has no meaning again until resume() sets it.
    adElapsed_ += clock().now() - adResumedAt_;
    adPaused_ = true;
    // Voids the queued steps; resume() queues the remaining ones with delays counted from the
    // banked time.
    ++generation_;
}

void ImaScriptedAdsManager::resume() {
    record("resume");
    if (!adPlaying_ || !adPaused_ || destroyed_) return;
    adPaused_ = false;
    adResumedAt_ = clock().now();
    scheduleAdSteps();
}

void ImaScriptedAdsManager::skip() {
    record("skip");
    // A paused ad still counts as playing, so it can be skipped as well.
    if (adPlaying_ && !destroyed_) adFinished(true);
}

void ImaScriptedAdsManager::destroy() {
    record("destroy");
    // Nothing sets this back, so a destroyed manager cannot be started or initialized again, and
    // actions waiting in later() are dropped.
    destroyed_ = true;
    adPlaying_ = false;
    ++generation_;
    if (playheadTimer_) {
        playheadTimer_->invalidate();
        playheadTimer_.reset();
    }
    if (adView_) adView_->removeFromSuperview();
}

Value ImaScriptedAdsManager::adCuePoints() const { return schedule_->effectiveCuePoints(); }

std::shared_ptr<IMAAdPlaybackInfo> ImaScriptedAdsManager::adPlaybackInfo() const {
    if (!adPlaying_ || currentBreak_ < 0) return nullptr;
    auto info = std::make_shared<IMAAdPlaybackInfo>();
    // While the ad plays, the time since the last resume is added to the banked part: 3 banked,
    // resumed at 110 and read at 112 gives 5. While it is paused only the banked part counts.
    info->currentMediaTime = adElapsed_ + (adPaused_ ? 0 : clock().now() - adResumedAt_);
    info->totalMediaTime = schedule_->breaks[currentBreak_].ads[currentAd_].duration;
    info->isPlaying = !adPaused_;
    return info;
}

// --- Driving ---

void ImaScriptedAdsManager::sendAdEvent(int type, std::shared_ptr<IMAAd> ad) {
    // The delegate may release its last reference to the manager during the call; this one keeps
    // the object alive until the call returns. The other senders do the same.
    auto keep = self();
    if (auto delegate = this->delegate())
        delegate->didReceiveAdEvent(*this, std::make_shared<IMAAdEvent>(type, std::move(ad)));
}

void ImaScriptedAdsManager::sendAdError(int code, std::optional<std::string> message) {
    auto keep = self();
    if (auto delegate = this->delegate())
        delegate->didReceiveAdError(*this, std::make_shared<IMAAdError>(code, std::move(message)));
}

void ImaScriptedAdsManager::requestContentPause() {
    auto keep = self();
    if (auto delegate = this->delegate()) delegate->adsManagerDidRequestContentPause(*this);
}

void ImaScriptedAdsManager::requestContentResume() {
    auto keep = self();
    if (auto delegate = this->delegate()) delegate->adsManagerDidRequestContentResume(*this);
}

void ImaScriptedAdsManager::sendProgress(double mediaTime, double totalTime) {
    auto keep = self();
    if (auto delegate = this->delegate()) delegate->adDidProgressToTime(*this, mediaTime, totalTime);
}

void ImaScriptedAdsManager::sendPlaybackReady() {
    auto keep = self();
    if (auto delegate = this->delegate()) delegate->adsManagerAdPlaybackReady(*this);
}

void ImaScriptedAdsManager::sendStartBuffering() {
    auto keep = self();
    if (auto delegate = this->delegate()) delegate->adsManagerAdDidStartBuffering(*this);
}

void ImaScriptedAdsManager::sendBufferedTo(double mediaTime) {
    auto keep = self();
    if (auto delegate = this->delegate()) delegate->adDidBufferToMediaTime(*this, mediaTime);
}

void ImaScriptedAdsManager::clickThrough(bool inApp) {
    // The opener comes from the latest rendering settings, which hold it weakly. Without settings,
    // or once the opener is gone, no click is reported.
    auto opener = renderingSettings_ ? renderingSettings_->webOpenerDelegate() : nullptr;
    if (!opener) return;
    auto keep = self();
    if (!inApp) {
        opener->webOpenerWillOpenExternalBrowser(keep);
        return;
    }
    // The in-app browser stays open from here until closeInAppBrowser() reports the closing pair
    // of calls.
    opener->webOpenerWillOpenInAppBrowser(keep);
    opener->webOpenerDidOpenInAppBrowser(keep);
}

void ImaScriptedAdsManager::closeInAppBrowser() {
    auto opener = renderingSettings_ ? renderingSettings_->webOpenerDelegate() : nullptr;
    if (!opener) return;
    auto keep = self();
    opener->webOpenerWillCloseInAppBrowser(keep);
    opener->webOpenerDidCloseInAppBrowser(keep);
}

// --- Loader ---

ImaScriptedAdsLoader::ImaScriptedAdsLoader(std::shared_ptr<IMASettings> settings, std::weak_ptr<ImaScriptedKit> kit)
    : ImaScriptedLoaderBase(std::move(settings)), kit_(std::move(kit)) {}

ImaScriptedAdsLoader::~ImaScriptedAdsLoader() {
    // Ends a running ad tag fetch, whose answer would find no loader to deliver it.
    if (session_) session_->invalidateAndCancel();
}

std::shared_ptr<ImaScriptedAdsLoader> ImaScriptedAdsLoader::self() {
    return std::static_pointer_cast<ImaScriptedAdsLoader>(weak_from_this().lock());
}

void ImaScriptedAdsLoader::requestAdsWithRequest(std::shared_ptr<IMAAdsRequest> request) {
    // The ad tag may carry the reader's id, so only its redacted form goes into the recording; the
    // request itself keeps the full address.
    imaScriptedRecord(kImaScriptedRequestOperation, {Value(request ? imaRedactedPpid(request->adTagUrl()) : std::string())});
    requests_.push_back(request);
    // A long session's shared loader keeps only its recent requests (and their ad views).
    if (requests_.size() > 8) requests_.erase(requests_.begin());
    KitAnswer answer = KitScript::shared()->next(kImaScriptedKitName, kImaScriptedRequestOperation);
    std::weak_ptr<Object> weak = weak_from_this();
    // Waiting answers hold the loader weakly, so releasing it silences them. The request and
    // schedule they carry stay alive until delivery.
    auto loaderOf = [weak] { return std::static_pointer_cast<ImaScriptedAdsLoader>(weak.lock()); };
    switch (answer.outcome) {
        case KitAnswer::Outcome::Success: {
            auto schedule = answer.value.objectAs<ImaScriptedSchedule>();
            if (!schedule) {
                // Unscripted: the ad tag itself says what plays.
                fetchAdTag(request);
                return;
            }
            KitScript::deliver(DispatchQueue::main(), answer.delay, [loaderOf, request, schedule] {
                if (auto loader = loaderOf()) loader->answerLoaded(request, schedule);
            });
            return;
        }
        case KitAnswer::Outcome::Failure: {
            // A scripted failure without an error object is reported as having no ads, with an
            // empty message.
            int code = answer.error ? static_cast<int>(answer.error->code()) : kImaScriptedNoAdsErrorCode;
            std::string message = answer.error ? answer.error->localizedDescription() : std::string();
            KitScript::deliver(DispatchQueue::main(), answer.delay, [loaderOf, code, message] {
                if (auto loader = loaderOf()) loader->answerFailure(code, message);
            });
            return;
        }
        case KitAnswer::Outcome::NoFill:
            KitScript::deliver(DispatchQueue::main(), answer.delay, [loaderOf] {
                if (auto loader = loaderOf()) loader->answerFailure(kImaScriptedNoAdsErrorCode, "No ads to show.");
            });
            return;
    }
}

// Loads the tag's address and plays what the VAST document there describes. The script's delay
// does not apply on this path.
void ImaScriptedAdsLoader::fetchAdTag(const std::shared_ptr<IMAAdsRequest>& request) {
    if (!session_) session_ = std::make_shared<HTTPSession>();
    std::weak_ptr<Object> weak = weak_from_this();
    HTTPRequest fetch(request ? request->adTagUrl() : std::string());
    fetch.timeoutInterval = 8;
    // The size is bounded because the whole body is held in one string and parsed at once.
    fetch.maximumBodyBytes = HTTPBodyLimits::kAdDocument;
    session_->dataTask(std::move(fetch), [weak, request](const HTTPResponsePtr& response, const std::string& data,
                                                         const ErrorPtr& error) {
        auto loader = std::static_pointer_cast<ImaScriptedAdsLoader>(weak.lock());
        if (!loader) return;
        // Only a status from 200 to 299 counts as loaded.
        if (error || !response || response->statusCode() < 200 || response->statusCode() > 299) {
            loader->answerFailure(kImaScriptedAdTagErrorCode, "The ad tag could not be loaded.");
            return;
        }
        auto schedule = imaScriptedScheduleFromVAST(data);
        // The document arrived but holds no playable linear ad, which is reported as having no ads
        // rather than as a failed load.
        if (!schedule) {
            loader->answerFailure(kImaScriptedNoAdsErrorCode, "No ads to show.");
            return;
        }
        loader->answerLoaded(request, schedule);
    });
}

void ImaScriptedAdsLoader::answerLoaded(const std::shared_ptr<IMAAdsRequest>& request,
                                        std::shared_ptr<ImaScriptedSchedule> schedule) {
    auto delegate = this->delegate();
    if (!delegate) return;  // nobody listens any more
    auto manager = std::make_shared<ImaScriptedAdsManager>(std::move(schedule), request);
    // The kit learns of the manager before the delegate does, so lastAdsManager() already finds it
    // during the callback.
    if (auto kit = kit_.lock()) kit->managerMade(manager);
    // Held weakly: the delegate must keep the manager from the loaded data, or it is gone once the
    // callback returns.
    lastManager_ = manager;
    auto keep = self();
    delegate->adsLoadedWithData(*this, std::make_shared<IMAAdsLoadedData>(manager, nullptr));
}

void ImaScriptedAdsLoader::answerFailure(int code, std::string message) {
    auto delegate = this->delegate();
    if (!delegate) return;
    auto keep = self();
    delegate->failedWithErrorData(
        *this, std::make_shared<IMAAdLoadingErrorData>(std::make_shared<IMAAdError>(code, std::move(message))));
}

void ImaScriptedAdsLoader::requestStreamWithRequest(std::shared_ptr<IMAStreamRequest> request) {
    imaScriptedRecord("requestStreamWithRequest", {Value(request ? request->className() : std::string())});
    // The kit may be gone or have no stream loader; both cases end in the same failure answer.
    auto kit = kit_.lock();
    if (auto streamLoader = kit ? kit->streamLoader() : nullptr) {
        // The stream side answers whoever asked this loader.
        streamLoader->setDelegate(weakDelegate());
        streamLoader->requestStreamWithRequest(std::move(request));
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    // Posted rather than called directly, so the caller does not get its answer from inside its
    // own request.
    KitScript::deliver(DispatchQueue::main(), 0, [weak] {
        if (auto loader = std::static_pointer_cast<ImaScriptedAdsLoader>(weak.lock()))
            loader->answerFailure(kImaScriptedNoStreamLoaderErrorCode, "Streams are not available.");
    });
}

void ImaScriptedAdsLoader::contentComplete() {
    imaScriptedRecord("contentComplete");
    // Only the manager made last is told; earlier ones from the same loader do not play their
    // post-rolls.
    if (auto manager = lastManager_.lock()) manager->contentComplete();
}

// --- Kit ---

ImaScriptedKit::ImaScriptedKit() = default;

bool ImaScriptedKit::hasInterfaceNamed(std::string_view name) const {
    // The transparent comparator allows lookup by string_view without building a string each time.
    static const std::set<std::string, std::less<>> known = {
        "IMAContentPlayhead",  "IMAAdsLoaderDelegate",    "IMAAdsManagerDelegate",    "IMAWebOpenerDelegate",
        "IMAVideoDisplay",     "IMAVideoDisplayDelegate", "IMAStreamManagerDelegate",
    };
    // A name in forgotten_ is denied even though it is known, which makes the kit appear to lack
    // it.
    return known.count(name) && !forgotten_.count(name);
}

bool ImaScriptedKit::hasClassNamed(std::string_view name) const {
    static const std::set<std::string, std::less<>> known = {
        "IMAAdView",        "IMAAdPlayerView",      "IMAAdsLoader",          "IMAAdsManager",
        "IMASettings",      "IMAAdsRequest",        "IMAAdDisplayContainer", "IMAAdsRenderingSettings",
        "IMAStreamManager", "IMALiveStreamRequest", "IMAVODStreamRequest",
    };
    return known.count(name) && !forgotten_.count(name);
}

std::shared_ptr<IMAAdsLoader> ImaScriptedKit::makeAdsLoader(std::shared_ptr<IMASettings> settings) {
    // Missing settings are replaced by defaults, so the recording and the loader have an object to
    // read.
    if (!settings) settings = std::make_shared<IMASettings>();
    // The ppid names a reader: recorded only as present or not.
    imaScriptedRecord("makeAdsLoader",
                      {settings->ppid() ? Value(kKitRedactedSecret) : Value::null(), Value(settings->language())});
    // The kit must be owned by a shared_ptr here; otherwise the loader gets an empty link and
    // cannot report its managers or reach a stream loader.
    auto loader = std::make_shared<ImaScriptedAdsLoader>(settings, weak_from_this());
    loaders_.push_back(loader);
    return loader;
}

// The answer is filed under the kit and operation names that requestAdsWithRequest() asks for; the
// delay runs from that request, not from this call.
void ImaScriptedKit::scriptAds(std::shared_ptr<ImaScriptedSchedule> schedule, double delay) {
    KitScript::shared()->script(kImaScriptedKitName, kImaScriptedRequestOperation,
                                KitAnswer::success(Value(std::move(schedule)), delay));
}

// Code and message travel inside an error object, and the loader unpacks them again for its
// delegate.
void ImaScriptedKit::scriptFailure(int code, std::string message, double delay) {
    KitScript::shared()->script(kImaScriptedKitName, kImaScriptedRequestOperation,
                                KitAnswer::failure(makeError(kImaScriptedErrorDomain, code, std::move(message)), delay));
}

// Gives strong references to the loaders still alive, in the order they were made; expired entries
// are passed over but stay in the list.
std::vector<std::shared_ptr<ImaScriptedAdsLoader>> ImaScriptedKit::loaders() const {
    std::vector<std::shared_ptr<ImaScriptedAdsLoader>> alive;
    for (const auto& weak : loaders_)
        if (auto loader = weak.lock()) alive.push_back(loader);
    return alive;
}

std::vector<std::shared_ptr<ImaScriptedAdsManager>> ImaScriptedKit::adsManagers() const {
    std::vector<std::shared_ptr<ImaScriptedAdsManager>> alive;
    for (const auto& weak : managers_)
        if (auto manager = weak.lock()) alive.push_back(manager);
    return alive;
}

std::shared_ptr<ImaScriptedAdsManager> ImaScriptedKit::lastAdsManager() const {
    // Searches from the newest back, so if the latest manager has been released, an older one that
    // is still alive is returned.
    for (auto it = managers_.rbegin(); it != managers_.rend(); ++it)
        if (auto manager = it->lock()) return manager;
    return nullptr;
}

}  // namespace platform
