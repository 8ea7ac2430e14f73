#include "QOLMVMAPResourceProvider.h"

#include <algorithm>
#include <random>
#include <utility>

#include "NSString_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "QOLMVMAPAdBreak.h"
#include "AVPlayer_QOLM.h"
#include "operations/QOLMVASTOperation.h"
#include "operations/QOLMVMAPOperation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"
#include "platform/kits/ImaKit.h"
#include "platform/media/CMTime.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/UIDevice.h"

using platform::Value;

namespace {

// --- Text helpers of the ad call ---

bool vmapCharsEqualIgnoringCase(char a, char b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
}

std::size_t vmapFindIgnoringCase(const std::string& text, std::string_view pattern, std::size_t from) {
    if (pattern.empty() || text.size() < pattern.size()) return std::string::npos;
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        bool match = true;
        for (std::size_t i = 0; i < pattern.size() && match; ++i) match = vmapCharsEqualIgnoringCase(text[at + i], pattern[i]);
        if (match) return at;
    }
    return std::string::npos;
}

// Every non-overlapping occurrence from the left; the replacement is not searched again.
std::string vmapReplaceAll(const std::string& text, std::string_view pattern, std::string_view replacement,
                           bool ignoreCase) {
    if (pattern.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        std::size_t at = ignoreCase ? vmapFindIgnoringCase(text, pattern, from) : text.find(pattern, from);
        if (at == std::string::npos) break;
        out.append(text, from, at - from);
        out.append(replacement);
        from = at + pattern.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

bool vmapIsBlank(const std::optional<std::string>& text) { return !text || NSString_QOLM::QOLM_isEmpty(*text); }

// Escapes exactly these characters (as UTF-8 bytes); every other character
// passes unchanged. Nothing for text that is not UTF-8.
constexpr std::string_view kVMAPQueryValueEscapes = ":?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";
constexpr std::string_view kVMAPQueryParameterEscapes = ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";

std::string vmapBundleIdentifierOrQOLM() {
    Value identifier = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleIdentifier");
    if (identifier.isString() && !identifier.string().empty()) return identifier.string();
    return "QOLM";
}

bool vmapEndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string vmapPathExtensionOfText(const std::string& text) {
    if (auto url = platform::URL::parse(text)) return url->pathExtension();
    std::string last = text;
    while (!last.empty() && last.back() == '/') last.pop_back();
    if (auto slash = last.rfind('/'); slash != std::string::npos) last = last.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

std::string vmapErrorText(const Value& error) {
    if (error.isString()) return error.string();
    if (auto e = error.objectAs<platform::Error>()) return e->localizedDescription();
    return error.description();
}

// The thread-safe default random source.
std::uint64_t vmapSystemRandomBelow(std::uint64_t bound) {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(engine);
}

}  // namespace

// --- Construction ---

std::shared_ptr<QOLMVMAPResourceProvider> QOLMVMAPResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    auto provider = make<QOLMVMAPResourceProvider>(std::move(configuration));
    if (provider && provider->platformResourceProvider_)
        provider->platformResourceProvider_->setDelegate(std::weak_ptr<QOLMResourceProviderDelegate>(provider));
    return provider;
}

QOLMVMAPResourceProvider::QOLMVMAPResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, configuration),
      vmapResourceConfig_(std::dynamic_pointer_cast<QOLMVMAPResourceConfiguration>(configuration)),
      prerollCancellationQueue_(platform::DispatchQueue::serial(kPrerollCancellationQueueLabel)) {
    auto inner = std::make_shared<QOLMPlatformResourceConfiguration>();
    inner->setPid(vmapResourceConfig_ ? vmapResourceConfig_->pid() : std::nullopt);
    inner->setMultiBitRateURLString(vmapResourceConfig_ ? vmapResourceConfig_->multiBitRateURLString() : std::nullopt);
    inner->setOverridenAdCallURLString(vmapResourceConfig_ ? vmapResourceConfig_->overridenAdCallURLString()
                                                           : std::nullopt);
    platformResourceProvider_ = QOLMPlatformResourceProvider::create(inner);
}

QOLMVMAPResourceProvider::~QOLMVMAPResourceProvider() {
    if (prerollCancelTimer_) prerollCancelTimer_->invalidate();
    if (urlSession_) urlSession_->invalidateAndCancel();
}

QOLMResourceConfigurationClass QOLMVMAPResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMVMAPResourceConfiguration>();
}

std::shared_ptr<QOLMVMAPResourceProvider> QOLMVMAPResourceProvider::vmapSelf() {
    return std::static_pointer_cast<QOLMVMAPResourceProvider>(self());
}

void QOLMVMAPResourceProvider::setRandomSource(RandomSource source) {
    std::lock_guard lock(randomMutex_);
    randomSource_ = std::move(source);
}

std::uint64_t QOLMVMAPResourceProvider::randomBelow(std::uint64_t bound) {
    std::lock_guard lock(randomMutex_);
    return randomSource_ ? randomSource_(bound) % bound : vmapSystemRandomBelow(bound);
}

// --- State ---

std::optional<std::string> QOLMVMAPResourceProvider::resolvedAdCallURLString() const {
    std::lock_guard lock(loadMutex_);
    return resolvedAdCallURLString_;
}

std::vector<QOLMVASTAdPtr> QOLMVMAPResourceProvider::accumulatedVASTAds() const {
    std::lock_guard lock(loadMutex_);
    return accumulatedVASTAds_;
}

QOLMVASTAdPtr QOLMVMAPResourceProvider::adForPlayback() const {
    std::lock_guard lock(loadMutex_);
    return adForPlayback_;
}

QOLMVASTCreativePtr QOLMVMAPResourceProvider::creativeForPlayback() const {
    std::lock_guard lock(loadMutex_);
    return creativeForPlayback_;
}

std::int64_t QOLMVMAPResourceProvider::durationForPlayback() const {
    std::lock_guard lock(loadMutex_);
    return durationForPlayback_;
}

int QOLMVMAPResourceProvider::vastWrapperCount() const {
    std::lock_guard lock(loadMutex_);
    return vastWrapperCount_;
}

bool QOLMVMAPResourceProvider::prerollStarted() const {
    bool started = false;
    prerollCancellationQueue_->sync([&] { started = prerollStarted_; });
    return started;
}

bool QOLMVMAPResourceProvider::prerollCancelled() const {
    bool cancelled = false;
    prerollCancellationQueue_->sync([&] { cancelled = prerollCancelled_; });
    return cancelled;
}

// --- Content ---

std::optional<std::string> QOLMVMAPResourceProvider::resolvedContentURLString() {
    if (platformResourceProvider_)
        if (auto model = platformResourceProvider_->model())
            if (model->contentVideoAssetURL()) return model->contentVideoAssetURL();
    const auto& configuration = resourceConfiguration();
    return configuration ? configuration->assetURLString() : std::nullopt;
}

std::shared_ptr<QOLMPlayerItem> QOLMVMAPResourceProvider::resourcePlayerItem() {
    std::optional<std::string> urlString = resolvedContentURLString();
    if (!urlString) return nullptr;
    const auto& configuration = resourceConfiguration();
    auto item = QOLMPlayerItem::create(*urlString, configuration && configuration->isFairplayProtected());
    if (item) item->setDelegate(std::static_pointer_cast<QOLMPlayerItemDelegate>(self()));
    return item;
}

std::optional<std::string> QOLMVMAPResourceProvider::assetType() {
    std::optional<std::string> urlString = resolvedContentURLString();
    if (!urlString) return std::nullopt;
    return vmapPathExtensionOfText(*urlString);
}

std::optional<std::string> QOLMVMAPResourceProvider::resolvedClosedCaptionURLString() {
    const auto& configuration = resourceConfiguration();
    if (configuration && configuration->sidecarClosedCaptionURLString())
        return configuration->sidecarClosedCaptionURLString();
    if (platformResourceProvider_)
        if (auto model = platformResourceProvider_->model()) return model->closedCaptionURLString();
    return std::nullopt;
}

void QOLMVMAPResourceProvider::applyModelToSnapshot(QOLMSnapshot& snapshot) {
    if (platformResourceProvider_) platformResourceProvider_->applyModelToSnapshot(snapshot);
    QOLMResourceProvider::applyModelToSnapshot(snapshot);
    snapshot.setAdCallURLString(resolvedAdCallURLString());
    snapshot.setAdCuePoints(adCuePoints());
}

Value QOLMVMAPResourceProvider::adCuePoints() {
    Value points = Value::array();
    std::lock_guard lock(loadMutex_);
    for (std::int64_t point : adBreakPoints_) points.push(Value(static_cast<long long>(point)));
    return points;
}

// --- Life cycle ---

void QOLMVMAPResourceProvider::cleanup() {
    QOLMResourceProvider::cleanup();
    loadDropped_ = true;
    if (prerollCancelTimer_) {
        prerollCancelTimer_->invalidate();
        prerollCancelTimer_.reset();
    }
    // An ad still in the player must not report to a playlist that moved on.
    removeAdPlayerObservers();
    currentAd_.reset();
    adStartPending_ = false;
    if (platformResourceProvider_) platformResourceProvider_->cleanup();
}

void QOLMVMAPResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    loadDropped_ = false;
    if (vmapResourceConfig_ && vmapResourceConfig_->pid() && platformResourceProvider_) {
        platformResourceProvider_->kickOffResourceLoad();
        return;
    }
    initializeAdLoader();
}

void QOLMVMAPResourceProvider::resourceProviderLoadCompleted(const Provider& provider) {
    if (!provider || provider != platformResourceProvider_) return;
    initializeAdLoader();
}

void QOLMVMAPResourceProvider::playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) {
    if (!provider || provider != platformResourceProvider_) return;
    if (loadDropped_) return;
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.playbackFailedWithError(p, error); });
}

void QOLMVMAPResourceProvider::playContentVideo() {
    if (contentStarted_.exchange(true)) return;
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::DispatchQueue::main()->async([weakSelf] {
        auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock());
        if (!self || self->loadDropped_) return;
        self->tellDelegate(
            [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderLoadCompleted(p); });
    });
}

// --- Ad load ---

void QOLMVMAPResourceProvider::initializeAdLoader() {
    std::optional<std::string> adCall;
    if (vmapResourceConfig_ && vmapResourceConfig_->overridenAdCallURLString())
        adCall = vmapResourceConfig_->overridenAdCallURLString();
    QOLMPlatformModelPtr model = platformResourceProvider_ ? platformResourceProvider_->model() : nullptr;
    if (!adCall && model) adCall = model->imaAdCallURL();
    {
        std::lock_guard lock(loadMutex_);
        vastWrapperCount_ = 0;
        resolvedAdCallURLString_ = adCall;
    }
    contentStarted_ = false;

    const auto& configuration = resourceConfiguration();
    std::optional<std::string> reference = model && model->mPXRefID() ? model->mPXRefID()
                                           : configuration               ? configuration->mediaAssetId()
                                                                         : std::nullopt;
    std::optional<std::string> partner = configuration ? configuration->partner() : std::nullopt;
    std::optional<std::string> substituted = adCallTokenSubstitution(adCall, reference, partner);
    if (!substituted) {
        playContentVideo();
        return;
    }
    prerollCancellationQueue_->sync([this] { prerollStarted_ = false; });
    prerollCancellationQueue_->sync([this] { prerollCancelled_ = false; });
    qolmLog("Resolved ad call - " + platform::imaRedactedPpid(*substituted));

    std::string kind = detectVMAPOrVAST(*substituted);
    if (kind == "vmap") {
        initializeVMAPLoader(*substituted);
    } else if (kind == "vast") {
        initializeVASTLoader(*substituted);
    } else {
        playContentVideo();
        return;
    }

    if (vmapResourceConfig_ && vmapResourceConfig_->adLoadTimeOut() > 0) {
        if (prerollCancelTimer_) prerollCancelTimer_->invalidate();
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        // Held weakly: a provider that is gone has nothing to cancel.
        prerollCancelTimer_ = platform::Timer::scheduled(vmapResourceConfig_->adLoadTimeOut(), false,
                                                         [weakSelf](platform::Timer&) {
                                                             if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(
                                                                     weakSelf.lock()))
                                                                 self->cancelAd();
                                                         });
    }
}

std::string QOLMVMAPResourceProvider::detectVMAPOrVAST(const std::string& urlString) {
    auto url = platform::URL::parse(urlString);
    if (!url || !url->hasQuery() || url->query().empty()) return "noad";
    for (const std::string& item : platform::strings::split(url->query(), "&")) {
        std::size_t equals = item.find('=');
        if (equals == std::string::npos) continue;  // an item without a value decides nothing
        if (platform::percentDecode(item.substr(0, equals)) != "output") continue;
        std::string value = platform::strings::asciiLowercase(platform::percentDecode(item.substr(equals + 1)));
        if (value.find("vmap") != std::string::npos) return "vmap";
        if (value.find("vast") != std::string::npos) return "vast";
    }
    return "noad";
}

void QOLMVMAPResourceProvider::observeOperation(const std::shared_ptr<platform::Operation>& operation,
                                                const char* name,
                                                void (QOLMVMAPResourceProvider::*handler)(const platform::Notification&)) {
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        name, Value(std::static_pointer_cast<platform::Object>(operation)),
        [weakSelf, handler](const platform::Notification& n) {
            if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock())) {
                if (self->loadDropped_) return;
                ((*self).*handler)(n);
            }
        });
    std::lock_guard lock(loadMutex_);
    operationObservations_.push_back(std::move(token));
}

void QOLMVMAPResourceProvider::initializeVMAPLoader(const std::string& urlString) {
    auto operation = std::make_shared<QOLMVMAPOperation>();
    operation->setVmapAdCallURL(urlString);
    operation->setNotificationName(std::string(kQOLMVMAPOperationCompletionNotificationName));
    observeOperation(operation, kQOLMVMAPOperationCompletionNotificationName, &QOLMVMAPResourceProvider::vmapLoadCompleted);
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::DispatchQueue::main()->async([weakSelf, operation] {
        if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock())) self->addOperation(operation);
    });
}

void QOLMVMAPResourceProvider::initializeVASTLoader(const std::string& urlString) {
    if (prerollCancelled()) return;
    auto operation = std::make_shared<QOLMVASTOperation>();
    operation->setVastAdCallURL(urlString);
    operation->setNotificationName(std::string(kQOLMVASTOperationCompletionNotificationName));
    observeOperation(operation, kQOLMVASTOperationCompletionNotificationName, &QOLMVMAPResourceProvider::vastLoadCompleted);
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::DispatchQueue::main()->async([weakSelf, operation] {
        if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock())) self->addOperation(operation);
    });
}

void QOLMVMAPResourceProvider::vmapLoadCompleted(const platform::Notification& notification) {
    if (prerollCancelled()) return;
    Value info = notification.userInfo.isDictionary() ? notification.userInfo[kQOLMOperationUserInfoKey] : Value();
    if (!info.isDictionary()) {
        qolmLog("Empty VMAP");
    } else {
        Value breaks = info["VMAPDoc"];
        if (breaks.isArray()) {
            for (const Value& entry : breaks.arrayRef()) {
                auto adBreak = entry.objectAs<QOLMVMAPAdBreak>();
                if (!adBreak || adBreak->breakId() != std::optional<std::string>("preroll")) continue;
                // The first pre-roll break decides; its inline VAST data is not used.
                if (adBreak->adTagURIString()) {
                    initializeVASTLoader(*adBreak->adTagURIString());
                    return;
                }
                break;
            }
        } else if (!info["VMAPError"].isNone()) {
            qolmLog("VMAP State - " + vmapErrorText(info["VMAPError"]));
        }
    }
    qolmLog("No VMAP Ad Breaks Found - Proceeding to content...");
    playContentVideo();
}

bool QOLMVMAPResourceProvider::isCandidateMediaURLString(const std::string& urlString) {
    return vmapEndsWith(urlString, ".mp4") || vmapEndsWith(urlString, ".m3u8");
}

std::optional<std::string> QOLMVMAPResourceProvider::chooseMediaURLString(std::vector<QOLMVASTMediaFilePtr> candidates,
                                                                          std::int64_t preferredAdBitrate) {
    candidates.erase(std::remove(candidates.begin(), candidates.end(), nullptr), candidates.end());
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QOLMVASTMediaFilePtr& a, const QOLMVASTMediaFilePtr& b) { return a->bitrate() > b->bitrate(); });
    auto usable = [](const QOLMVASTMediaFilePtr& file) {
        auto url = platform::URL::parse(file->urlString());
        return url && url->isHTTP();
    };
    if (preferredAdBitrate >= 1) {
        for (const auto& file : candidates)
            if (file->bitrate() <= preferredAdBitrate && usable(file)) return file->urlString();
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (usable(*it)) return (*it)->urlString();
        return std::nullopt;
    }
    for (const auto& file : candidates)
        if (usable(file)) return file->urlString();
    return std::nullopt;
}

void QOLMVMAPResourceProvider::vastLoadCompleted(const platform::Notification& notification) {
    if (prerollCancelled()) return;
    Value info = notification.userInfo.isDictionary() ? notification.userInfo[kQOLMOperationUserInfoKey] : Value();
    Value ads = info.isDictionary() ? info["VASTDoc"] : Value();
    QOLMVASTAdPtr inlineAd, wrapperAd;
    if (ads.isArray()) {
        for (const Value& entry : ads.arrayRef()) {
            auto ad = entry.objectAs<QOLMVASTAd>();
            if (!ad) continue;
            (ad->wrapper() ? wrapperAd : inlineAd) = ad;
        }
    }

    if (inlineAd) {
        std::vector<QOLMVASTMediaFilePtr> candidates;
        {
            std::lock_guard lock(loadMutex_);
            accumulatedVASTAds_.push_back(inlineAd);
            adForPlayback_ = inlineAd;
            // Candidates come from every linear creative; the playback fields describe the last.
            for (const auto& creative : inlineAd->creatives()) {
                if (!creative || !creative->linear()) continue;
                creativeForPlayback_ = creative;
                durationForPlayback_ = creative->duration();
                for (const auto& file : creative->mediaFiles())
                    if (file && isCandidateMediaURLString(file->urlString())) candidates.push_back(file);
            }
        }
        std::int64_t preference = vmapResourceConfig_ ? vmapResourceConfig_->preferredAdBitrate() : 0;
        if (auto mediaURL = chooseMediaURLString(std::move(candidates), preference)) {
            startAd(*mediaURL);
            return;
        }
    } else if (wrapperAd) {
        bool follow;
        {
            std::lock_guard lock(loadMutex_);
            follow = ++vastWrapperCount_ <= kMaxVASTWrapperRedirects;
            if (follow) accumulatedVASTAds_.push_back(wrapperAd);
        }
        if (follow) {
            initializeVASTLoader(wrapperAd->adTagURIString());
            return;
        }
        qolmLog("QOLM VAST Wrapper redirects crossed max threshold of 3. Giving up and proceeding to content");
    }
    qolmLog("No VAST Ads Found - Proceeding to content...");
    playContentVideo();
}

void QOLMVMAPResourceProvider::cancelAd() {
    bool cancelled = false;
    double timeOut = vmapResourceConfig_ ? vmapResourceConfig_->adLoadTimeOut() : 0;
    prerollCancellationQueue_->sync([&] {
        if (prerollStarted_) return;
        prerollCancelled_ = true;
        cancelled = true;
        qolmLog("Cancelling VAST ad and resuming content due to app specified timeout - " +
                platform::text_reading::numberText(timeOut) + " s");
    });
    if (!cancelled) return;
    cancelAllOperations();
    urlSession()->invalidateAndCancel();
    playContentVideo();
}

// --- Ad call token substitution ---

std::optional<std::string> QOLMVMAPResourceProvider::adCallTokenSubstitution(
    const std::optional<std::string>& adCallURLString, const std::optional<std::string>& mpxRefID,
    const std::optional<std::string>& partnerID) {
    if (!adCallURLString) return std::nullopt;
    static const QOLMResourceConfiguration kVMAPEmptyConfiguration;
    const QOLMResourceConfiguration& c = resourceConfiguration() ? *resourceConfiguration() : kVMAPEmptyConfiguration;

    std::string url = *adCallURLString;
    const std::string partner = partnerID.value_or("");
    url = vmapReplaceAll(url, "[PARTNER]", partner, true);
    url = vmapReplaceAll(url, "PARTNER", partner, true);

    const std::string reference = mpxRefID ? *mpxRefID : c.mediaAssetId().value_or("");
    for (std::string_view token : {"{mediaReferenceId}", "[MPXREFID]", "MPXREFID"})
        url = vmapReplaceAll(url, token, reference, true);
    for (std::string_view token : {"{ptype}", "{VGUID}", "{SESSION}", "{SUB_SESSION}"})
        url = vmapReplaceAll(url, token, "", false);

    // Each [RANDOM] its own number, from the first on.
    for (std::size_t at = vmapFindIgnoringCase(url, "[RANDOM]", 0); at != std::string::npos;
         at = vmapFindIgnoringCase(url, "[RANDOM]", at)) {
        std::string number = std::to_string(100000000 + randomBelow(899999999));
        url.replace(at, 8, number);
        at += number.size();
    }
    const std::string timestamp = std::to_string(100000000 + randomBelow(899999999));
    url = vmapReplaceAll(url, "[timestamp]", timestamp, true);
    url = vmapReplaceAll(url, "timestamp", timestamp, true);
    const std::string referrer = vmapBundleIdentifierOrQOLM();
    url = vmapReplaceAll(url, "[referrer_url]", referrer, true);
    url = vmapReplaceAll(url, "referrer_url", referrer, true);

    std::optional<std::string> custom = c.customAdTags();
    if (!vmapIsBlank(c.ppid())) {
        const std::string& ppid = *c.ppid();
        url += "&ppid=" + ppid;
        custom = vmapIsBlank(custom) ? "ppid=" + ppid : *custom + "&ppid=" + ppid;
    }
    const Value& bucket = c.subscriptionStatusBucket();
    if (bucket.isDictionary() && bucket.count() > 0) {
        std::string pairs;
        for (const auto& [key, value] : bucket.dictRef())
            if (value.isString()) pairs += key + "=" + value.string() + "&";
        std::size_t first = pairs.find_first_not_of('&');
        pairs = first == std::string::npos ? std::string()
                                           : pairs.substr(first, pairs.find_last_not_of('&') - first + 1);
        if (!pairs.empty()) custom = vmapIsBlank(custom) ? pairs : *custom + "&" + pairs;
    }

    // The query is rebuilt item by item, every value encoded once more.
    std::vector<std::string> pieces = platform::strings::split(url, "?");
    if (pieces.size() != 2) return url;
    std::vector<std::string> items;
    std::optional<std::string> customItemAsWritten;
    std::size_t customItemIndex = std::string::npos;  // in the rebuilt list
    for (const std::string& item : platform::strings::split(pieces[1], "&")) {
        std::vector<std::string> parts = platform::strings::split(item, "=");
        if (parts.size() != 2) continue;
        bool isCustom = parts[0] == kQOLMCustomAdTagParam;
        if (isCustom) {
            customItemAsWritten = item;
            customItemIndex = std::string::npos;
        }
        std::optional<std::string> value = platform::percentEscapeCharacters(parts[1], kVMAPQueryValueEscapes);
        if (!value) continue;
        if (isCustom) customItemIndex = items.size();
        items.push_back(parts[0] + "=" + *value);
    }
    if (!vmapIsBlank(custom)) {
        if (!customItemAsWritten) {
            if (auto encoded = platform::percentEscapeCharacters(*custom, kVMAPQueryParameterEscapes))
                items.push_back(std::string(kQOLMCustomAdTagParam) + "=" + *encoded);
        } else if (auto encoded = platform::percentEscapeCharacters("&" + *custom, kVMAPQueryValueEscapes)) {
            std::string merged = *customItemAsWritten + *encoded;
            if (customItemIndex != std::string::npos)
                items[customItemIndex] = std::move(merged);
            else
                items.push_back(std::move(merged));
        }
    }
    return pieces[0] + "?" + platform::strings::join(items, "&");
}

// --- Ad start ---

void QOLMVMAPResourceProvider::startAd(const std::string& mediaURLString) {
    bool claimed = false;
    prerollCancellationQueue_->sync([&] {
        if (prerollCancelled_) return;
        prerollStarted_ = true;
        claimed = true;
    });
    if (!claimed) return;
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::DispatchQueue::main()->async([weakSelf, mediaURLString] {
        if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock()))
            self->beginAdOnMain(mediaURLString);
    });
}

bool QOLMVMAPResourceProvider::isPaused() {
    auto delegate = this->delegate();
    auto provider = self();
    return delegate && provider && delegate->pausedStateForResourceProvider(provider).value_or(false);
}

void QOLMVMAPResourceProvider::beginAdOnMain(const std::string& mediaURLString) {
    if (loadDropped_) return;
    qolmLog("Found Media URL to play Ad - " + mediaURLString);
    {
        std::lock_guard lock(loadMutex_);
        adBreakPoints_ = {0};
    }
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidRequestAd(p); });

    std::shared_ptr<QOLMPlayer> player = sharedPlayer();
    auto url = platform::URL::parse(mediaURLString);
    if (!player || !url) {
        qolmLog("VMAP RP Error - No player available for VMAP Ad to Play in");
        // An ad failure never stops the content.
        playContentVideo();
        return;
    }

    auto model = std::make_shared<QOLMAdModel>();
    Value clickTrackings = Value::array();
    {
        std::lock_guard lock(loadMutex_);
        if (adForPlayback_) {
            model->setAdID(adForPlayback_->id());
            model->setAdTitle(adForPlayback_->title());
            model->setAdDescription(adForPlayback_->desc());
        }
        model->setAdDuration(static_cast<double>(durationForPlayback_));
        if (creativeForPlayback_ && creativeForPlayback_->vastVideoClick())
            model->setClickThroughURLString(creativeForPlayback_->vastVideoClick()->clickThroughURLString());
        for (const auto& ad : accumulatedVASTAds_)
            for (const auto& tracking : ad->txClickTrackingURLStrings()) clickTrackings.push(Value(tracking));
    }
    model->setAdIsLinear(true);
    model->setAdIsSkippable(false);
    model->setTotalAdsInPod(1);
    model->setAdPositionInPod(1);
    model->setPodIndex(0);
    model->setAdTimeOffset(0);
    model->setClickTrackingURLStrings(clickTrackings);
    currentAd_ = model;

    auto item = QOLMVASTAdPlayerItem::create(*url);
    item->setDelegate(std::weak_ptr<QOLMVASTAdPlayerItemDelegate>(vmapSelf()));
    player_ = player;
    if (!player->canInsertItem(item, nullptr)) {
        qolmLog("VMAP RP Error - The ad cannot join the player's queue");
        currentAd_.reset();
        playContentVideo();
        return;
    }
    player->insertItem(item, nullptr);
    player->setMuted(muted());
    addAdPlayerObservers(item);

    if (isPaused()) {
        qolmLog("Pausing Ad in response to paused state");
        return;
    }
    player->playInternal();
    if (auto current = player->currentQOLMItem())
        if (auto itemDelegate = current->delegate()) itemDelegate->playerItemDidPlayOnUserRequest(*current);
}

void QOLMVMAPResourceProvider::addAdPlayerObservers(const QOLMVASTAdPlayerItemPtr& item) {
    // The ad item itself is the sender listened to: an item queued before
    // the ad must not end it. Filtered here, so the centre does not hold it.
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    const platform::Object* identity = item.get();
    auto subscribe = [&](const char* name, void (QOLMVMAPResourceProvider::*handler)(const platform::Notification&)) {
        adPlayerObservations_.push_back(
            center.addObserver(name, {}, [weakSelf, identity, handler](const platform::Notification& n) {
                if (n.object.object().get() != identity) return;
                if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock()))
                    ((*self).*handler)(n);
            }));
    };
    subscribe(platform::AVPlayerItemDidPlayToEndTimeNotification, &QOLMVMAPResourceProvider::adPlayedToEnd);
    subscribe(platform::AVPlayerItemFailedToPlayToEndTimeNotification, &QOLMVMAPResourceProvider::adFailedToPlayToEnd);

    if (auto player = player_.lock()) {
        adPlayerTimedObserver_ = player->addPeriodicTimeObserverForInterval(
            platform::CMTimeMake(1, 1), platform::DispatchQueue::main(), [weakSelf](const platform::CMTime& time) {
                if (auto self = std::static_pointer_cast<QOLMVMAPResourceProvider>(weakSelf.lock()))
                    self->trackAdProgressWithTime(platform::CMTimeGetSeconds(time));
            });
    }
}

void QOLMVMAPResourceProvider::removeAdPlayerObservers() {
    std::vector<platform::ObserverToken> operations;
    {
        std::lock_guard lock(loadMutex_);
        operations.swap(operationObservations_);
    }
    operations.clear();
    adPlayerObservations_.clear();
    if (adPlayerTimedObserver_) {
        if (auto player = player_.lock()) AVPlayer_QOLM::QOLM_removeTimeObserver(*player, adPlayerTimedObserver_);
        adPlayerTimedObserver_.reset();
    }
}

// --- Ad playback ---

void QOLMVMAPResourceProvider::adPlayerItemDidStartPlaying(QOLMVASTAdPlayerItem&) {
    if (!currentAd_) return;  // the ad ended or was cleaned up meanwhile
    if (isPaused())
        adStartPending_ = true;
    else
        performAdStart();
}

void QOLMVMAPResourceProvider::performAdStart() {
    adStartPending_ = false;
    trackEvent("start");
    AdModel ad = currentAd_;
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
        d.didStartAdSlotWithModel(p, ad);
        d.didStartAd(p, ad);
    });
}

void QOLMVMAPResourceProvider::trackAdProgressWithTime(double seconds) {
    if (!currentAd_) return;
    AdModel ad = currentAd_;
    ad->setCurrentAdTime(seconds);
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.adDidProgressTo(p, seconds, ad->adDuration()); });
    if (!currentAd_) return;  // a delegate may have ended the playlist

    // One step per tick: a jump over several thresholds reports them on successive ticks.
    double share = seconds / ad->adDuration() * 100;
    QOLMQuartileEvent quartile;
    if (currentQuartile_ == 0 && share >= 25) {
        if (!adFirstQuartileNotified_) {
            adFirstQuartileNotified_ = true;
            trackEvent("firstQuartile");
        }
        currentQuartile_ = 1;
        quartile = QOLMQuartileEvent::first;
    } else if (currentQuartile_ == 1 && share >= 50) {
        if (!adMidpointNotified_) {
            adMidpointNotified_ = true;
            trackEvent("midpoint");
        }
        currentQuartile_ = 2;
        quartile = QOLMQuartileEvent::second;
    } else if (currentQuartile_ == 2 && share >= 75) {
        if (!adThirdQuartileNotified_) {
            adThirdQuartileNotified_ = true;
            trackEvent("thirdQuartile");
        }
        currentQuartile_ = 3;
        quartile = QOLMQuartileEvent::third;
    } else {
        return;
    }
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterQuartileEvent(p, quartile, ad); });
}

void QOLMVMAPResourceProvider::adPlayedToEnd(const platform::Notification&) {
    if (!currentAd_) return;
    if (!adCompleteNotified_) {
        adCompleteNotified_ = true;
        trackEvent("complete");
    }
    AdModel ad = currentAd_;
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
        d.didEndAd(p, ad);
        d.didEndAdSlotWithModel(p, ad);
    });
    cleanupAdPlayer();
}

void QOLMVMAPResourceProvider::adFailedToPlayToEnd(const platform::Notification&) { cleanupAdPlayer(); }

void QOLMVMAPResourceProvider::adPlayerItemDidFail(QOLMVASTAdPlayerItem&) { cleanupAdPlayer(); }

void QOLMVMAPResourceProvider::cleanupAdPlayer() {
    // Once per ad: a second report must not empty a player that plays the content by now.
    if (!currentAd_) return;
    removeAdPlayerObservers();
    if (auto player = player_.lock()) {
        player->pauseInternal();
        if (auto current = player->currentQOLMItem())
            if (auto itemDelegate = current->delegate()) itemDelegate->playerItemDidPauseOnUserRequest(*current);
        player->removeAllItems();
    }
    currentAd_.reset();
    adStartPending_ = false;
    playContentVideo();
}

void QOLMVMAPResourceProvider::adPlayerItemDidStall(QOLMVASTAdPlayerItem&) {
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStallPlayback(p); });
}

void QOLMVMAPResourceProvider::adPlayerItemDidResumePlaybackFromStall(QOLMVASTAdPlayerItem&) {
    tellDelegate(
        [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidResumeFromStalledPlayback(p); });
}

void QOLMVMAPResourceProvider::pause() {
    QOLMResourceProvider::pause();
    if (currentAd_) trackEvent("pause");
}

void QOLMVMAPResourceProvider::resume() {
    QOLMResourceProvider::resume();
    if (adStartPending_)
        performAdStart();
    else if (currentAd_)
        trackEvent("resume");
}

// --- Tracking ---

void QOLMVMAPResourceProvider::trackEvent(const std::string& eventName) {
    using Event = QOLMVASTCreative::TrackingEvent;
    std::vector<Event> events;
    if (eventName == "start")
        events = {Event::start, Event::creativeView};
    else if (eventName == "firstQuartile")
        events = {Event::firstQuartile};
    else if (eventName == "midpoint")
        events = {Event::midpoint};
    else if (eventName == "thirdQuartile")
        events = {Event::thirdQuartile};
    else if (eventName == "complete")
        events = {Event::complete};
    else if (eventName == "pause")
        events = {Event::pause};
    else if (eventName == "resume")
        events = {Event::resume};
    else
        return;

    std::vector<std::string> urls;
    for (const auto& ad : accumulatedVASTAds()) {
        if (!ad) continue;
        if (eventName == "start") urls.insert(urls.end(), ad->txImpressionURLStrings().begin(), ad->txImpressionURLStrings().end());
        for (const auto& creative : ad->creatives()) {
            if (!creative || !creative->linear()) continue;
            for (Event event : events) {
                const auto& list = creative->trackingURLStrings(event);
                urls.insert(urls.end(), list.begin(), list.end());
            }
        }
    }
    for (const auto& url : urls) makeTrackingPingWithURLString(url);
}

void QOLMVMAPResourceProvider::makeTrackingPingWithURLString(const std::string& urlString) {
    // One eight-digit number for every token of this URL.
    std::string cacheBuster = std::to_string(10000000 + randomBelow(89999999));
    std::string finalURL = vmapReplaceAll(urlString, "[CACHEBUSTING]", cacheBuster, false);
    if (vmapResourceConfig_ && vmapResourceConfig_->debugVASTTracking())
        qolmLog("Pinging VAST tracking URL - " + finalURL);
    auto url = platform::URL::parse(finalURL);
    // Only http and https trackers are pinged; anything else is dropped silently.
    if (!url || !url->isHTTP()) return;
    platform::HTTPRequest ping(finalURL, "GET");
    ping.keepsBody = false;
    urlSession()->dataTask(std::move(ping),
                           [](const platform::HTTPResponsePtr&, const std::string&, const platform::ErrorPtr&) {});
}

std::string QOLMVMAPResourceProvider::trackingUserAgent() {
    auto device = platform::UIDevice::currentDevice();
    const std::string& version = device->systemVersion();
    // The stand-in for the process's operating-system version text.
    std::string operatingSystem = "Version " + version;
    if (device->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad)
        return "(iPad; CPU OS " + version + " like Mac OS X) Mobile/" + operatingSystem;
    return "(iPhone; CPU iPhone OS " + version + " like Mac OS X) Mobile/(" + operatingSystem;
}

std::shared_ptr<platform::HTTPSession> QOLMVMAPResourceProvider::urlSession() {
    if (!urlSession_) {
        urlSession_ = std::make_shared<platform::HTTPSession>();
        urlSession_->requestSerializer().setValue(std::nullopt, "Accept-Language");
        urlSession_->requestSerializer().setValue(trackingUserAgent(), "User-Agent");
        // Nothing waits for a ping: their answers land on a queue of their own.
        urlSession_->setCompletionQueue(platform::DispatchQueue::serial("qolm.vast.tracking.pings"));
    }
    return urlSession_;
}
