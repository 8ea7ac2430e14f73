/*
 * Answers stream requests from a script and turns the playhead a video display reports into ad
 * events. The loader takes the next scripted answer for a request and, on success, hands its
 * delegate a manager built on the answer's timeline. Initializing the manager makes it the
 * display's delegate, and from then on each report moves it through breaks, ads and extra
 * happenings. The callbacks of one report are collected in a list and go out as one task on the
 * main queue. The timeline has to be complete before its manager is made.
 */
#include "platform/kits/ImaStreamScriptedKit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

// Playhead reports come in steps of a quarter second; times within this of
// a boundary count as on it.
constexpr double kImaStreamEpsilon = 1e-6;

// A long session keeps only its recent history: requests (and the displays
// they hold), a minute of playhead reports, the last metadata.
constexpr std::size_t kImaStreamRequestsKept = 8;
constexpr std::size_t kImaStreamReportsKept = 240;
constexpr std::size_t kImaStreamMetadataKept = 32;

template <class T>
void imaStreamKeepLast(std::vector<T>& history, std::size_t count) {
    if (history.size() > count) history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(count));
}

}  // namespace

// --- The timeline ---

double ImaScriptedStreamBreak::duration() const {
    double total = 0;
    for (const auto& ad : ads) total += ad.duration;
    return total;
}

ImaScriptedStreamBreak& ImaScriptedStream::addBreak(double start, std::vector<ImaScriptedStreamAd> ads, int podIndex,
                                                     double timeOffset) {
    breaks_.push_back(ImaScriptedStreamBreak{start, std::move(ads), podIndex, timeOffset});
    // The manager's time conversions stop at the first later break, so the list must stay sorted
    // by start.
    std::sort(breaks_.begin(), breaks_.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    // Sorting moves the new break, so it is looked up again by its start. The reference holds
    // until the next addBreak(), which may move or reallocate the elements.
    auto it = std::find_if(breaks_.begin(), breaks_.end(), [&](const auto& b) { return b.start == start; });
    return *it;
}

void ImaScriptedStream::addEvent(double at, int type, std::shared_ptr<IMAAd> ad, Value adData) {
    Happening happening;
    happening.at = at;
    happening.type = type;
    happening.ad = std::move(ad);
    happening.adData = std::move(adData);
    // Happenings stay in the order they were added, not by time. If one report reaches several,
    // that is the order they are sent in.
    happenings_.push_back(std::move(happening));
}

void ImaScriptedStream::addError(double at, int code, std::string message) {
    Happening happening;
    happening.at = at;
    happening.isError = true;
    happening.code = code;
    happening.message = std::move(message);
    happenings_.push_back(std::move(happening));
}

// --- The stream manager ---

ImaScriptedStreamManager::ImaScriptedStreamManager(std::shared_ptr<ImaScriptedStream> stream,
                                                   std::shared_ptr<IMAStreamRequest> request)
    : stream_(std::move(stream)), request_(std::move(request)) {
    // cuepoints_ and ads_ get one entry for each break, at the same index as in breaks();
    // activeBreak_ indexes all three. A break at 10 with two ads of 15 seconds gives a cue point
    // from 10 to 40, ads at positions 1 and 2 of 2, and a maxDuration of 30.
    for (const auto& b : stream_->breaks()) {
        cuepoints_.push_back(std::make_shared<IMACuepoint>(b.start, b.end(), false));
        std::vector<std::shared_ptr<IMAAd>> ads;
        for (std::size_t i = 0; i < b.ads.size(); ++i) {
            auto ad = std::make_shared<IMAAd>();
            ad->adId = b.ads[i].adId;
            ad->adTitle = b.ads[i].title;
            ad->duration = b.ads[i].duration;
            ad->adPodInfo->podIndex = b.podIndex;
            ad->adPodInfo->timeOffset = b.timeOffset;
            ad->adPodInfo->totalAds = static_cast<int>(b.ads.size());
            ad->adPodInfo->adPosition = static_cast<int>(i) + 1;
            ad->adPodInfo->maxDuration = b.duration();
            ads.push_back(std::move(ad));
        }
        ads_.push_back(std::move(ads));
    }
    // Sized once: a happening added after this would have no flag of its own, so add them all
    // before the manager is made.
    happeningsFired_.assign(stream_->happenings_.size(), false);
}

bool ImaScriptedStreamManager::isLive() const {
    return std::dynamic_pointer_cast<IMALiveStreamRequest>(request_) != nullptr;
}

std::shared_ptr<IMAVideoDisplay> ImaScriptedStreamManager::display() const {
    return request_ ? request_->videoDisplay() : nullptr;
}

std::string ImaScriptedStreamManager::streamId() const { return stream_->streamId; }

void ImaScriptedStreamManager::initializeWithAdsRenderingSettings(std::shared_ptr<IMAAdsRenderingSettings> settings) {
    settings_ = std::move(settings);
    Value elements;
    if (settings_ && settings_->uiElements()) {
        elements = Value::array();
        for (int e : *settings_->uiElements()) elements.push(Value(e));
    }
    KitRecorder::shared()->record(ImaStreamScriptedKit::kKitName, "initializeWithAdsRenderingSettings",
                                  {elements, Value(settings_ ? settings_->bitrate() : -1)});
    // Held weakly so the queued task doesn't keep a dropped manager alive.
    std::weak_ptr<ImaScriptedStreamManager> weak =
        std::static_pointer_cast<ImaScriptedStreamManager>(shared_from_this());
    KitScript::deliver(DispatchQueue::main(), 0, [weak] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        auto display = self->display();
        if (display) {
            display->setDelegate(std::static_pointer_cast<IMAVideoDisplayDelegate>(self));
            display->loadStream(Value(self->stream_->url), Value::array());
        }
        if (auto delegate = self->delegate())
            delegate->didReceiveAdEvent(*self, std::make_shared<IMAAdEvent>(
                                                   static_cast<int>(IMAAdEventType::streamLoaded), nullptr));
        // The delegate may call destroy() from inside the event, so the flag is read again before
        // each further step.
        if (self->destroyed_) return;
        if (!self->isLive() && self->stream_->announceCuepoints) {
            // Set before the event goes out, so a delegate that calls cuepoints() from its
            // callback gets the full list. Without a delegate the cue points still count as
            // announced.
            self->cuepointsAnnounced_ = true;
            Value list = Value::array();
            for (const auto& cue : self->cuepoints_) list.push(Value(cue));
            if (auto delegate = self->delegate())
                delegate->didReceiveAdEvent(
                    *self, std::make_shared<IMAAdEvent>(static_cast<int>(IMAAdEventType::cuepointsChanged), nullptr,
                                                        Value::dictionary({{"cuepoints", list}})));
        }
        if (self->destroyed_) return;
        if (display) display->play();
    });
}

void ImaScriptedStreamManager::destroy() {
    KitRecorder::shared()->record(ImaStreamScriptedKit::kKitName, "destroy", {Value(stream_->streamId)});
    // Nothing is torn down here. The flag makes queued tasks and later playhead reports return
    // early, so callbacks already waiting are dropped too.
    destroyed_ = true;
}

std::vector<std::shared_ptr<IMACuepoint>> ImaScriptedStreamManager::cuepoints() const {
    // The conversions below read cuepoints_ directly, so they count breaks even for a live stream
    // or before the announcement.
    if (isLive() || !cuepointsAnnounced_) return {};
    return cuepoints_;
}

double ImaScriptedStreamManager::contentTimeForStreamTime(double streamTime) const {
    // Takes off the part of each break already played. With breaks at 10 to 40 and 60 to 75,
    // stream time 20 gives 20 - 10 = 10, 50 gives 50 - 30 = 20, and 70 gives 70 - 30 - 10 = 30.
    double content = streamTime;
    for (const auto& cue : cuepoints_) {
        if (cue->startTime() >= streamTime) break;
        // Time inside a break is the content time where the break sits.
        content -= std::min(streamTime, cue->endTime()) - cue->startTime();
    }
    return content;
}

double ImaScriptedStreamManager::streamTimeForContentTime(double contentTime) const {
    // Starts are compared with the running stream time, since they already include the breaks
    // before them. With breaks at 10 to 40 and 60 to 75, content time 20 becomes 50 and stops
    // there; 35 becomes 65, passes 60 and ends at 80.
    double stream = contentTime;
    for (const auto& cue : cuepoints_) {
        // Breaks that sit exactly at the content time come after it.
        if (cue->startTime() >= stream) break;
        stream += cue->endTime() - cue->startTime();
    }
    return stream;
}

std::shared_ptr<IMACuepoint> ImaScriptedStreamManager::previousCuepointForStreamTime(double streamTime) const {
    std::shared_ptr<IMACuepoint> previous;
    for (const auto& cue : cuepoints_)
        if (cue->startTime() <= streamTime) previous = cue;
    return previous;
}

std::shared_ptr<IMAAd> ImaScriptedStreamManager::adOf(std::size_t breakIndex, std::size_t adIndex) const {
    if (breakIndex >= ads_.size() || adIndex >= ads_[breakIndex].size()) return nullptr;
    return ads_[breakIndex][adIndex];
}

void ImaScriptedStreamManager::emitEvent(std::vector<Send>& out, int type, std::shared_ptr<IMAAd> ad, Value adData) {
    auto event = std::make_shared<IMAAdEvent>(type, std::move(ad), std::move(adData));
    out.push_back([event](IMAStreamManagerDelegate& d, IMAStreamManager& m) { d.didReceiveAdEvent(m, event); });
}

void ImaScriptedStreamManager::deliver(std::vector<Send> sends) {
    if (sends.empty()) return;
    std::weak_ptr<ImaScriptedStreamManager> weak =
        std::static_pointer_cast<ImaScriptedStreamManager>(shared_from_this());
    KitScript::deliver(DispatchQueue::main(), 0, [weak, sends = std::move(sends)] {
        for (const auto& send : sends) {
            // Checked anew for each send: a callback may destroy the manager, drop it or replace
            // the delegate. After destroy() the rest of the batch is discarded; a new delegate
            // gets what is left.
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            auto delegate = self->delegate();
            if (!delegate) return;
            send(*delegate, *self);
        }
    });
}

// Ads of the active break up to the playhead t: starts, progress, quartiles, completions.
void ImaScriptedStreamManager::stepBreak(double t, std::vector<Send>& out) {
    const auto& b = stream_->breaks()[static_cast<std::size_t>(activeBreak_)];
    const auto& ads = ads_[static_cast<std::size_t>(activeBreak_)];
    double adStart = b.start;
    for (std::size_t k = 0; k < b.ads.size(); ++k) {
        double d = b.ads[k].duration;
        double adEnd = adStart + d;
        // Finished ads only move adStart on. After a seek back into one of them, no ad event is
        // sent until the playhead reaches the ad at nextAd_ again.
        if (k < nextAd_) {
            adStart = adEnd;
            continue;
        }
        if (t + kImaStreamEpsilon < adStart) break;
        // adRunning_ outlives the call, so an ad that spans many reports starts once, and its
        // quartile count begins at zero with it.
        if (!adRunning_) {
            adRunning_ = true;
            quartilesSent_ = 0;
            emitEvent(out, static_cast<int>(IMAAdEventType::started), ads[k]);
        }
        // Capped at the ad's end for a report that jumps past it. With two ads of 15 seconds from
        // 10, a step from 24.75 to 26 completes the first, then starts the second and reports
        // progress 1 of 15.
        double into = std::min(t, adEnd) - adStart;
        if (into + kImaStreamEpsilon < d) {
            out.push_back([into, d, k, n = static_cast<int>(b.ads.size()), total = b.duration()](
                              IMAStreamManagerDelegate& dl, IMAStreamManager& m) {
                dl.adDidProgressToTime(m, into, d, static_cast<int>(k) + 1, n, total);
            });
        }
        static constexpr std::array<IMAAdEventType, 3> kQuartiles = {
            IMAAdEventType::firstQuartile, IMAAdEventType::midpoint, IMAAdEventType::thirdQuartile};
        // A loop, since one report can pass several marks. For 15 seconds they lie at 3.75, 7.5
        // and 11.25, so a first report at 8 sends firstQuartile and midpoint together.
        while (quartilesSent_ < 3 && into + kImaStreamEpsilon >= d * (quartilesSent_ + 1) / 4.0)
            emitEvent(out, static_cast<int>(kQuartiles[static_cast<std::size_t>(quartilesSent_++)]), ads[k]);
        if (t + kImaStreamEpsilon < adEnd) break;
        emitEvent(out, static_cast<int>(IMAAdEventType::complete), ads[k]);
        adRunning_ = false;
        nextAd_ = k + 1;
        adStart = adEnd;
    }
}

void ImaScriptedStreamManager::finishBreak(std::vector<Send>& out) {
    auto index = static_cast<std::size_t>(activeBreak_);
    // Playing up to the break's end first sends what its ads still owe, such as missed quartiles
    // and completions. It has to come before activeBreak_ is reset, because stepBreak() uses it as
    // an index.
    stepBreak(stream_->breaks()[index].end(), out);
    emitEvent(out, static_cast<int>(IMAAdEventType::adBreakEnded), nullptr);
    // A break left by a seek doesn't pass here, so its cue point is not marked as played.
    cuepoints_[index]->setPlayed(true);
    activeBreak_ = -1;
    nextAd_ = 0;
    adRunning_ = false;
}

void ImaScriptedStreamManager::didProgressWithMediaTime(IMAVideoDisplay&, double t, double) {
    if (destroyed_) return;
    reportedTimes_.push_back(t);
    imaStreamKeepLast(reportedTimes_, kImaStreamReportsKept);
    std::vector<Send> out;
    if (!started_) {
        started_ = true;
        emitEvent(out, static_cast<int>(IMAAdEventType::streamStarted), nullptr);
    }
    for (std::size_t i = 0; i < stream_->happenings_.size(); ++i) {
        const auto& h = stream_->happenings_[i];
        // The flag outlasts seeks, so a happening fires once even if the playhead passes it again.
        // A jump forward fires all those it skips.
        if (happeningsFired_[i] || h.at > t + kImaStreamEpsilon) continue;
        happeningsFired_[i] = true;
        if (h.isError) {
            auto error = std::make_shared<IMAAdError>(h.code, h.message);
            out.push_back([error](IMAStreamManagerDelegate& d, IMAStreamManager& m) { d.didReceiveAdError(m, error); });
        } else {
            emitEvent(out, h.type, h.ad, h.adData);
        }
    }
    if (activeBreak_ >= 0) {
        const auto& b = stream_->breaks()[static_cast<std::size_t>(activeBreak_)];
        // Up to a second past the end still counts as playing out, since reports may step over the
        // boundary. For a break from 10 to 40, 40.25 finishes it with the remaining events, while
        // 41.5 or 9.75 ends it without completing its ads.
        if (t + kImaStreamEpsilon < b.start || t > b.end() + 1) {
            // The player left the break by a seek: it ends where it was.
            emitEvent(out, static_cast<int>(IMAAdEventType::adBreakEnded), nullptr);
            activeBreak_ = -1;
            nextAd_ = 0;
            adRunning_ = false;
        } else if (t + kImaStreamEpsilon >= b.end()) {
            finishBreak(out);
        } else {
            stepBreak(t, out);
        }
    }
    // Not an else: the code above may just have closed a break. With breaks at 10 to 40 and 40 to
    // 55, a report at 40 ends the first and starts the second in one batch.
    if (activeBreak_ < 0) {
        const auto& breaks = stream_->breaks();
        for (std::size_t i = 0; i < breaks.size(); ++i) {
            // The end is exclusive, so a finished break isn't reopened at its boundary and one
            // without ads is never entered. Played breaks are not excluded: a seek back into one
            // runs it again from its first ad.
            if (breaks[i].start > t + kImaStreamEpsilon || t + kImaStreamEpsilon >= breaks[i].end()) continue;
            activeBreak_ = static_cast<int>(i);
            nextAd_ = 0;
            adRunning_ = false;
            emitEvent(out, static_cast<int>(IMAAdEventType::adBreakStarted), nullptr);
            // Entering late catches up: at 30 in a break from 10 to 40 with two ads of 15 seconds,
            // the first starts and completes and the second starts at 5 seconds.
            stepBreak(t, out);
            break;
        }
    }
    deliver(std::move(out));
}

void ImaScriptedStreamManager::didReceiveTimedMetadata(IMAVideoDisplay&, const Value& metadata) {
    KitRecorder::shared()->record(ImaStreamScriptedKit::kKitName, "didReceiveTimedMetadata", {metadata.deepCopy()});
    receivedMetadata_.push_back(metadata.deepCopy());
    imaStreamKeepLast(receivedMetadata_, kImaStreamMetadataKept);
}

void ImaScriptedStreamManager::contentComplete() {
    if (destroyed_ || activeBreak_ < 0) return;
    std::vector<Send> out;
    finishBreak(out);
    deliver(std::move(out));
}

void ImaScriptedStreamManager::requestPlay() {
    if (auto d = display()) d->play();
}

void ImaScriptedStreamManager::requestPause() {
    if (auto d = display()) d->pause();
}

void ImaScriptedStreamManager::openExternalBrowser() {
    if (auto d = settings_ ? settings_->webOpenerDelegate() : nullptr) d->webOpenerWillOpenExternalBrowser(nullptr);
}

void ImaScriptedStreamManager::openInAppBrowser() {
    if (auto d = settings_ ? settings_->webOpenerDelegate() : nullptr) {
        d->webOpenerWillOpenInAppBrowser(nullptr);
        d->webOpenerDidOpenInAppBrowser(nullptr);
    }
}

void ImaScriptedStreamManager::closeInAppBrowser() {
    if (auto d = settings_ ? settings_->webOpenerDelegate() : nullptr) {
        d->webOpenerWillCloseInAppBrowser(nullptr);
        d->webOpenerDidCloseInAppBrowser(nullptr);
    }
}

void ImaScriptedStreamManager::sendEvent(int type, std::shared_ptr<IMAAd> ad, Value adData) {
    std::vector<Send> out;
    emitEvent(out, type, std::move(ad), std::move(adData));
    deliver(std::move(out));
}

void ImaScriptedStreamManager::sendError(int code, std::string message) {
    auto error = std::make_shared<IMAAdError>(code, std::move(message));
    deliver({[error](IMAStreamManagerDelegate& d, IMAStreamManager& m) { d.didReceiveAdError(m, error); }});
}

// --- The loader ---

ImaStreamScriptedLoader::ImaStreamScriptedLoader(std::shared_ptr<IMASettings> settings)
    : ImaScriptedLoaderBase(settings ? std::move(settings) : std::make_shared<IMASettings>()) {}

void ImaStreamScriptedLoader::requestAdsWithRequest(std::shared_ptr<IMAAdsRequest> request) {
    KitRecorder::shared()->record(ImaStreamScriptedKit::kKitName, "requestAdsWithRequest",
                                  {Value(request ? imaRedactedPpid(request->adTagUrl()) : std::string())});
    // The script isn't asked, so an ads request uses up no scripted answer.
    std::weak_ptr<ImaStreamScriptedLoader> weak = std::static_pointer_cast<ImaStreamScriptedLoader>(shared_from_this());
    KitScript::deliver(DispatchQueue::main(), 0, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate())
            delegate->failedWithErrorData(
                *self, std::make_shared<IMAAdLoadingErrorData>(std::make_shared<IMAAdError>(
                           ImaStreamScriptedKit::kUnscriptedStreamErrorCode, "This loader plays streams only")));
    });
}

void ImaStreamScriptedLoader::requestStreamWithRequest(std::shared_ptr<IMAStreamRequest> request) {
    // A null request is neither recorded nor answered and uses up no scripted answer.
    if (!request) return;
    Array arguments;
    if (auto live = std::dynamic_pointer_cast<IMALiveStreamRequest>(request)) {
        arguments = {Value("live"), Value(live->assetKey())};
    } else if (auto vod = std::dynamic_pointer_cast<IMAVODStreamRequest>(request)) {
        arguments = {Value("vod"), Value(vod->contentSourceID()), Value(vod->videoID())};
    }
    arguments.push_back(request->apiKey() ? Value(kKitRedactedSecret) : Value());
    arguments.push_back(imaRedactedAdTagParameters(request->adTagParameters()));
    KitRecorder::shared()->record(ImaStreamScriptedKit::kKitName, "requestStreamWithRequest", std::move(arguments));
    streamRequests_.push_back(request);
    imaStreamKeepLast(streamRequests_, kImaStreamRequestsKept);

    // Taken at the time of the request, not at delivery, so answers match requests in call order
    // even if their delays differ.
    KitAnswer answer = KitScript::shared()->next(
        ImaStreamScriptedKit::kKitName, "requestStreamWithRequest",
        KitAnswer::failure(makeError(kKitStandInErrorDomain, ImaStreamScriptedKit::kUnscriptedStreamErrorCode,
                                     "No stream was scripted")));
    auto stream = answer.value.objectAs<ImaScriptedStream>();
    // A success that carries something other than a stream becomes a failure, with the scripted
    // delay kept.
    if (answer.succeeded() && !stream)
        answer = KitAnswer::failure(makeError(kKitStandInErrorDomain, ImaStreamScriptedKit::kUnscriptedStreamErrorCode,
                                              "No stream in the scripted answer"),
                                    answer.delay);
    std::weak_ptr<ImaStreamScriptedLoader> weak = std::static_pointer_cast<ImaStreamScriptedLoader>(shared_from_this());
    KitScript::deliver(DispatchQueue::main(), answer.delay, [weak, answer, stream, request] {
        auto self = weak.lock();
        if (!self) return;
        auto delegate = self->delegate();
        if (!delegate) return;
        if (answer.succeeded()) {
            auto manager = std::make_shared<ImaScriptedStreamManager>(stream, request);
            // Stored before the callback, so streamManager() works inside it. The pointer is weak:
            // the manager lives only as long as someone else holds it.
            self->streamManager_ = manager;
            delegate->adsLoadedWithData(*self, std::make_shared<IMAAdsLoadedData>(nullptr, manager));
            return;
        }
        int code = answer.error ? static_cast<int>(answer.error->code()) : ImaStreamScriptedKit::kUnscriptedStreamErrorCode;
        std::optional<std::string> message;
        if (answer.error) message = answer.error->localizedDescription();
        delegate->failedWithErrorData(
            *self, std::make_shared<IMAAdLoadingErrorData>(std::make_shared<IMAAdError>(code, std::move(message))));
    });
}

void ImaStreamScriptedLoader::contentComplete() {
    KitRecorder::shared()->record(ImaStreamScriptedKit::kKitName, "contentComplete");
    if (auto manager = streamManager()) manager->contentComplete();
}

// --- The kit ---

bool ImaStreamScriptedKit::hasInterfaceNamed(std::string_view name) const {
    static constexpr std::array<std::string_view, 6> kNames = {
        "IMAContentPlayhead", "IMAAdsLoaderDelegate", "IMAWebOpenerDelegate",
        "IMAVideoDisplay",    "IMAStreamManagerDelegate", "IMAVideoDisplayDelegate"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool ImaStreamScriptedKit::hasClassNamed(std::string_view name) const {
    static constexpr std::array<std::string_view, 8> kNames = {
        "IMAAdsLoader",          "IMASettings",          "IMAAdDisplayContainer",   "IMALiveStreamRequest",
        "IMAVODStreamRequest",   "IMAStreamManager",     "IMAAdsRenderingSettings", "IMACuepoint"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

std::shared_ptr<IMAAdsLoader> ImaStreamScriptedKit::makeAdsLoader(std::shared_ptr<IMASettings> settings) {
    // Recorded first, as settings is moved into the loader below.
    KitRecorder::shared()->record(kKitName, "makeAdsLoader",
                                  {settings && settings->ppid() ? Value(kKitRedactedSecret) : Value(),
                                   Value(settings ? settings->language() : std::string())});
    auto loader = std::make_shared<ImaStreamScriptedLoader>(std::move(settings));
    // Clears out loaders nobody holds any more, so the list doesn't grow with each loader made.
    // Appending keeps the oldest first.
    std::erase_if(loaders_, [](const auto& weak) { return weak.expired(); });
    loaders_.push_back(loader);
    return loader;
}

std::vector<std::shared_ptr<ImaStreamScriptedLoader>> ImaStreamScriptedKit::loaders() const {
    std::vector<std::shared_ptr<ImaStreamScriptedLoader>> alive;
    for (const auto& weak : loaders_)
        if (auto loader = weak.lock()) alive.push_back(loader);
    return alive;
}

}  // namespace platform
