/*
 * Plays a stream with ads stitched into it, keeping two clocks apart: stream time, which counts
 * the ads, and content time, which does not. Loading runs from optional platform content to the
 * session and then the stream, whose load callback fills the break models before the delegate is
 * told. From then on periodic player ticks feed the stream, and its break callbacks become ad and
 * content notices. Seeks are converted to stream time and may be diverted to an unwatched break,
 * with the wanted position held in pendingContentSeek_ until that break ends.
 */
#include "QOLMMDialogResourceProvider.h"

#include <cmath>
#include <cstdio>

#include "AVPlayer_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMInterstitialTimeRange.h"
#include "QOLMLogger.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/CMTime.h"
#include "platform/ui/ASIdentifierManager.h"
#include "platform/ui/CTTelephonyNetworkInfo.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"

using platform::StitchedAdBreak;
using platform::Value;

namespace {

constexpr const char* kMDialogVisitorIDKey = "VISITOR_ID";

// Live and indefinite times (and anything out of range) count as 0 before a
// whole-second conversion.
std::int64_t mdialogWholeSeconds(double seconds) {
    // The bounds lie just inside the 64-bit range (about 9.22e18), so the cast below is defined.
    // It truncates toward zero: 12.9 gives 12 and -0.5 gives 0.
    if (!std::isfinite(seconds) || seconds >= 9.0e18 || seconds <= -9.0e18) return 0;
    return static_cast<std::int64_t>(seconds);
}

// A floating-point number as the platform prints one: always with a decimal part ("750.0").
std::string mdialogFloatText(double value) {
    // Whole values below 1e15 are printed with one decimal, and at most fifteen digits, a sign,
    // the point and the decimal fit the buffer easily. Fractions, huge values and non-finite ones
    // take the general number text instead.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", value);
        return text;
    }
    return platform::text_reading::numberText(value);
}

// Shared by every provider: it is true while one of them is seeking past a break that was already
// watched, so that a second such jump is not started meanwhile.
bool mdialogSkippingPlayedAd = false;

void mdialogResetSkippingOnce() {
    // The initialiser of a function-local static runs once, so the reset is registered a single
    // time however many providers are created.
    static bool registered = [] {
        platform::registerSingletonReset([] { mdialogSkippingPlayedAd = false; });
        return true;
    }();
    (void)registered;
}

}  // namespace

// --- Creation ---

std::shared_ptr<QOLMMDialogResourceProvider> QOLMMDialogResourceProvider::create(
    QOLMResourceConfigurationPtr configuration) {
    mdialogResetSkippingOnce();
    auto provider = make<QOLMMDialogResourceProvider>(std::move(configuration));
    if (!provider) return nullptr;
    // Null when the configuration is of another class. The platform configuration below is then
    // built from absent values, and initializeMDialogLibrary later reports the missing subdomain.
    const auto* c = provider->mDialogResourceConfig();
    auto platformConfiguration = std::make_shared<QOLMPlatformResourceConfiguration>();
    platformConfiguration->setPid(c ? c->pid() : std::nullopt);
    platformConfiguration->setMultiBitRateURLString(c ? c->multiBitRateURLString() : std::nullopt);
    platformConfiguration->setOverridenAdCallURLString(c ? c->overridenAdCallURLString() : std::nullopt);
    provider->platformResourceProvider_ = QOLMPlatformResourceProvider::create(platformConfiguration);
    // The delegate pointer shares ownership with the provider but points at its delegate base. It
    // can only be made here, once the provider is held by a shared pointer, not in the
    // constructor.
    if (provider->platformResourceProvider_)
        provider->platformResourceProvider_->setDelegate(
            std::shared_ptr<QOLMResourceProviderDelegate>(provider, static_cast<QOLMResourceProviderDelegate*>(provider.get())));
    return provider;
}

QOLMMDialogResourceProvider::QOLMMDialogResourceProvider(ConstructionKey key,
                                                         QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, std::move(configuration)) {}

std::shared_ptr<QOLMMDialogResourceProvider> QOLMMDialogResourceProvider::selfProvider() {
    return std::static_pointer_cast<QOLMMDialogResourceProvider>(self());
}

QOLMMDialogResourceConfiguration* QOLMMDialogResourceProvider::mDialogResourceConfig() const {
    return dynamic_cast<QOLMMDialogResourceConfiguration*>(resourceConfiguration().get());
}

QOLMResourceConfigurationClass QOLMMDialogResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMMDialogResourceConfiguration>();
}

bool QOLMMDialogResourceProvider::skippingPlayedAd() { return mdialogSkippingPlayedAd; }
void QOLMMDialogResourceProvider::setSkippingPlayedAd(bool skipping) { mdialogSkippingPlayedAd = skipping; }

void QOLMMDialogResourceProvider::reportFailure(std::int64_t code, const std::string& message) {
    reportFailure(platform::makeError(kQOLMErrorDomain, code, message));
}

void QOLMMDialogResourceProvider::reportFailure(const platform::ErrorPtr& error) { reportPlaybackFailure(error); }

// --- Load ---

void QOLMMDialogResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    const auto* c = mDialogResourceConfig();
    // With a pid the platform content is loaded first, because its model may supply the asset key
    // and title. The session is then opened from resourceProviderLoadCompleted. Without a pid
    // there is nothing to wait for.
    if (c && c->pid()) {
        if (platformResourceProvider_) platformResourceProvider_->kickOffResourceLoad();
        return;
    }
    initializeMDialogLibrary();
}

void QOLMMDialogResourceProvider::resourceProviderLoadCompleted(const Provider& provider) {
    // Callbacks are matched by identity, so a completion from a provider other than the one made
    // in create cannot open a session.
    if (!provider || provider.get() != platformResourceProvider_.get()) return;
    // Content that arrives after the clean-up opens nothing.
    if (isCleanedUp()) return;
    initializeMDialogLibrary();
}

void QOLMMDialogResourceProvider::playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) {
    if (!provider || provider.get() != platformResourceProvider_.get()) return;
    reportFailure(error);
}

void QOLMMDialogResourceProvider::initializeMDialogLibrary() {
    const auto* c = mDialogResourceConfig();
    // The values are checked in a fixed order, and the first absent one decides the error: with
    // neither subdomain nor apiKey set, -5002 is reported and -5003 is not. No session is
    // requested until all have passed.
    if (!c || !c->subdomain()) return reportFailure(-5002, "No subdomain provided to initialize mDialog");
    if (!c->apiKey()) return reportFailure(-5003, "No apiKey provided to initialize mDialog");
    auto context = std::make_shared<platform::StitchedAdSessionContext>();
    context->setSubdomain(c->subdomain());
    context->setApiKey(c->apiKey());
    // The device idiom picks which key is needed, and the other may stay unset. A pad without its
    // key fails with -5004 even if the phone key is present.
    bool pad = platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
    const auto& applicationKey = pad ? c->iPadAppKey() : c->iPhoneAppKey();
    if (!applicationKey) {
        if (pad) return reportFailure(-5004, "No iPadAppKey provided to initialize mDialog");
        return reportFailure(-5005, "No iPhoneAppKey provided to initialize mDialog");
    }
    context->setApplicationKey(applicationKey);
    mDialogSession_ = platform::StitchedAdSession::sessionForContext(context);
    mDialogContext_ = context;
    // The count numbers breaks that have no prepared model, so it starts over with each session,
    // including one opened after an expiry.
    liveAdCount_ = 0;
    if (!mDialogSession_) qolmLog("mDialog gave no session: waiting without a stream");
    createMDialogSession();
}

void QOLMMDialogResourceProvider::createMDialogSession() {
    const auto* c = mDialogResourceConfig();
    if (!c) return;
    // Set before the stream exists, so that a break offered ahead of the resume seek is refused by
    // streamShouldProcessAdBreak. The completion in seekOnStartForPlayerItem clears it.
    if (contentResumeSeconds() > 0) resumeInProgress_ = true;
    mDialogStreamContext_ = std::make_shared<platform::StitchedAdStreamContext>();
    // A key in the configuration wins over the one in the platform model. If neither has one,
    // loading stops with -5001 before a stream is requested.
    std::optional<std::string> assetKey = c->mPXRefID();
    if (!assetKey && platformResourceProvider_)
        if (auto model = platformResourceProvider_->model()) assetKey = model->mPXRefID();
    mDialogStreamContext_->setAssetKey(assetKey);
    if (!mDialogStreamContext_->assetKey())
        return reportFailure(-5001, "No Asset ID (mpxrefid) provided to initialize mDialog");
    mDialogStreamContext_->setTrackingData(trackingData(assetKey));
    mDialogStreamContext_->setAdDecisionServerData(adDecisionServerData());

    // Without a session the stream stays null and the method returns quietly. The methods that use
    // the stream test for this and fall back to zero, none or no action.
    mDialogStream_ = mDialogSession_ ? mDialogSession_->streamForStreamContext(mDialogStreamContext_) : nullptr;
    auto provider = selfProvider();
    if (!mDialogStream_ || !provider) return;
    mDialogStream_->setDelegate(
        std::shared_ptr<platform::StitchedAdStreamDelegate>(provider, static_cast<platform::StitchedAdStreamDelegate*>(this)));
    // The overlay view comes from the click-through delegate, and null is set when there is none.
    // It is read back from the stream afterwards, so the overlay delegate is attached just when a
    // view is in place.
    auto clickThrough = adClickThuDelegate();
    mDialogStream_->setOverlayContainerView(clickThrough ? clickThrough->adClickThroViewForMDialogResourceProvider(*this)
                                                         : nullptr);
    if (const auto& overlay = mDialogStream_->overlayContainerView())
        overlay->setOverlayDelegate(std::shared_ptr<platform::StitchedAdOverlayViewDelegate>(
            provider, static_cast<platform::StitchedAdOverlayViewDelegate*>(this)));
}

// --- Tracking and ad-decision data ---

Value QOLMMDialogResourceProvider::trackingData(const std::optional<std::string>& assetKey) {
    // Not checked for null: the caller, createMDialogSession, has already returned if the
    // configuration is of another class. A new caller must make the same check first.
    const auto* c = mDialogResourceConfig();
    Value data = Value::dictionary();
    data.set("VISITOR_ID", Value(uniformTrackingID()));

    auto carrier = platform::CTTelephonyNetworkInfo().subscriberCellularProvider();
    data.set("CARRIER_NAME", Value(carrier && carrier->carrierName() ? *carrier->carrierName() : std::string("na")));

    auto screen = platform::UIScreen::mainScreen();
    auto bounds = screen->bounds();
    // Points times scale give pixels. A screen of 375 by 667 points at scale 2 yields
    // "750.0x1334.0", with the decimals that mdialogFloatText adds to whole numbers.
    data.set("RESOLUTION", Value(mdialogFloatText(bounds.size.width * screen->scale()) + "x" +
                                 mdialogFloatText(bounds.size.height * screen->scale())));

    Value displayName = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    Value bundleVersion = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion");
    // The display name decides: without it the text stays "na" even if a version exists, while a
    // name without a version gives the name followed by "/na".
    std::string appVersion = "na";
    if (displayName.isString())
        appVersion = displayName.string() + "/" + (bundleVersion.isString() ? bundleVersion.string() : std::string("na"));
    data.set("APP_VERSION", Value(appVersion));

    auto advertising = platform::ASIdentifierManager::sharedManager();
    // With ad tracking switched off the identifier is withheld and the opt-out entry becomes "1".
    // Both entries are set in either case, so they have to change together.
    bool tracking = advertising->isAdvertisingTrackingEnabled();
    data.set("ADVERTISER_ID", Value(tracking ? advertising->advertisingIdentifier() : std::string()));
    data.set("ADVERTISER_ID_OPTOUT", Value(tracking ? "0" : "1"));

    data.set("VIDEO_SUBSCRIPTION_LEVEL", Value(c->videoSubscriptionLevel().value_or("na")));
    data.set("USER_SUBSCRIPTION_STATUS", Value(c->subscriptionStatus().value_or("0")));
    data.set("USER_ID", Value(c->userId().value_or("na")));
    data.set("ENVIRONMENT_TYPE", Value("native app"));
    data.set("VIDEO_STREAM_TYPE", Value(c->live() ? "live video" : "video"));
    // The title has a single source, the platform model. A missing provider, model or title ends
    // as "na".
    std::optional<std::string> title;
    if (platformResourceProvider_)
        if (auto model = platformResourceProvider_->model()) title = model->title();
    data.set("CONTENT_TITLE", Value(title.value_or("na")));
    // The colon is present even if a side is missing: site code "abc" and key "123" give
    // "abc:123", and no site code gives ":123".
    data.set("MEDIA_ID", Value(c->trackingSiteCode().value_or("") + ":" + assetKey.value_or("")));
    if (c->advertiserIdType()) data.set("ADVERTISER_ID_TYPE", Value(*c->advertiserIdType()));
    if (c->vguid()) data.set("vguid", Value(*c->vguid()));
    // Added last, so a custom entry with the same key as one above takes its place. A value that
    // is not a dictionary is ignored.
    if (c->customTrackingData().isDictionary())
        for (const auto& [key, value] : c->customTrackingData().dictRef()) data.set(key, value);
    return data;
}

Value QOLMMDialogResourceProvider::adDecisionServerData() {
    const auto* c = mDialogResourceConfig();
    Value data = Value::dictionary();
    auto advertising = platform::ASIdentifierManager::sharedManager();
    bool tracking = advertising->isAdvertisingTrackingEnabled();
    data.set("ADVERTISER_ID", Value(tracking ? advertising->advertisingIdentifier() : std::string()));
    data.set("ADVERTISER_ID_OPTOUT", Value(tracking ? "0" : "1"));
    if (c->advertiserIdType()) data.set("ADVERTISER_ID_TYPE", Value(*c->advertiserIdType()));
    // Three cases: no bucket derives a code from the subscription status, a dictionary contributes
    // its own entries in place of that code, and a bucket of another type adds neither.
    const Value& bucket = c->subscriptionStatusBucket();
    if (bucket.isNone() || bucket.isNull()) {
        data.set("USER_SUBSCRIPTION_CODE", Value(subscriptionCode(c->subscriptionStatus())));
    } else if (bucket.isDictionary()) {
        for (const auto& [key, value] : bucket.dictRef()) data.set(key, value);
    }
    if (c->userGender()) data.set("ge", Value(*c->userGender()));
    if (c->userAgeGroup()) data.set("gr", Value(*c->userAgeGroup()));
    if (c->ppid()) data.set("ppid", Value(*c->ppid()));
    // Custom entries come last here too, and can therefore replace the advertiser, subscription
    // and audience entries set above.
    if (c->customAdDecisionServerData().isDictionary())
        for (const auto& [key, value] : c->customAdDecisionServerData().dictRef()) data.set(key, value);
    return data;
}

std::string QOLMMDialogResourceProvider::subscriptionCode(const std::optional<std::string>& status) {
    static const std::pair<const char*, const char*> kCodes[] = {
        {"anon;", "0"},         {"reg;sub;pay", "1"},    {"reg;", "2"},
        {"reg;sub;susp", "3"}, {"reg;sub;exsub", "4"}, {"reg;sub;trial", "5"},
    };
    // The whole text must match, including the semicolons and their order, so the order of the
    // table does not matter. "reg;sub;pay" gives "1", while "reg;sub" or an absent status gives
    // "na".
    const std::string text = status.value_or("");
    for (const auto& [name, code] : kCodes)
        if (text == name) return code;
    return "na";
}

std::string QOLMMDialogResourceProvider::uniformTrackingID() {
    auto defaults = platform::UserDefaults::standard();
    // A stored text is accepted only if it parses as a UUID. Otherwise a new one is made and
    // stored under the same key, so the next call finds it and the visitor keeps one identity.
    Value stored = defaults->stringForKey(kMDialogVisitorIDKey);
    if (stored.isString())
        if (auto uuid = platform::UUID::fromString(stored.string())) return uuid->uuidString();
    std::string made = platform::UUID::random().uuidString();
    defaults->setObject(Value(made), kMDialogVisitorIDKey);
    defaults->synchronize();
    return made;
}

// --- Stream model ---

void QOLMMDialogResourceProvider::streamDidLoad(const std::shared_ptr<platform::StitchedAdStream>&) {
    auto provider = selfProvider();
    if (!provider) return;
    // Runs before the delegate hears of the load, because resourcePlayerItem and adCuePoints
    // answer from the manifest address and break models filled here.
    processStreamAndUpdateModel();
    auto delegate = this->delegate();
    // Taken before the observers are added, since the periodic observer is attached to player_.
    // With no delegate it stays empty and no tick is installed.
    player_ = delegate ? delegate->playerForResourceProvider(provider) : nullptr;
    if (delegate) delegate->resourceProviderLoadCompleted(provider);
    addObserversForMDialog();
}

void QOLMMDialogResourceProvider::streamFailedToLoad(const platform::ErrorPtr& error) { reportFailure(error); }

void QOLMMDialogResourceProvider::processStreamAndUpdateModel() {
    const auto* c = mDialogResourceConfig();
    Value chapters = Value::array();
    if (mDialogStream_) {
        Value starts = mDialogStream_->midrollStartTimes();
        if (starts.isArray())
            for (const auto& time : starts.arrayRef()) chapters.push(time);
    }
    // A break at 0 would end a chapter of no length, so a leading zero is dropped: 0, 300, 600
    // becomes 300, 600. Just the first entry is examined.
    if (chapters.count() > 0 && chapters[0].isNumber() && chapters[0].doubleValue() == 0) chapters.removeAt(0);
    if (platformResourceProvider_)
        if (auto model = platformResourceProvider_->model()) model->setContentVideoChapterEndTimes(chapters);

    std::optional<platform::URL> manifest;
    if (mDialogStream_) {
        std::int64_t selection = c ? c->manifestSelection() : 0;
        manifest = selection == 0   ? mDialogStream_->manifestURL()
                   : selection == 1 ? mDialogStream_->hdManifestURL()
                                    : mDialogStream_->lowBitrateManifestURL();
    }
    // Without a manifest address this is empty, and resourcePlayerItem then returns null instead
    // of an item.
    assetURLString_ = manifest ? std::optional<std::string>(manifest->absoluteString()) : std::nullopt;

    // Models are pushed in the order of the stream's breaks, so entry i here describes entry i
    // there. indexOfBreak and its callers rely on that match, so no break may be left out or
    // moved.
    std::vector<QOLMAdModelPtr> models;
    Value interstitials = Value::array();
    std::int64_t slot = 0;
    if (mDialogStream_) {
        for (const auto& adBreak : mDialogStream_->adBreaks()) {
            const auto& position = adBreak->position();
            // A pre-roll does not advance the slot, while a break with no position does. For pre,
            // mid, mid, post the slots are 0, 1, 2, 3, which numbers the mid-rolls from 1.
            if (!position || *position != "pre")
                ++slot;
            else
                hasPreRoll_ = true;
            if (position && *position == "post") hasPostRoll_ = true;
            models.push_back(adModelFromAdBreak(*adBreak, slot));
            auto range = std::make_shared<QOLMInterstitialTimeRange>();
            // These ranges keep the stream's own times, ads included, whereas the models' offsets
            // are in content time.
            range->setStartTime(adBreak->startTime());
            range->setDuration(adBreak->duration());
            interstitials.push(Value(range));
        }
    }
    adBreaks_ = std::move(models);
    adInterstitials_ = interstitials;

    std::string offsets;
    // For a pre-roll, a mid-roll at content second 300 and a post-roll the line lists 0.0, 300.0,
    // -1.0.
    for (const auto& model : adBreaks_) offsets += (offsets.empty() ? "" : ", ") + mdialogFloatText(model->adTimeOffset());
    qolmLog("mDialog Cue Points - [" + offsets + "]");
}

QOLMAdModelPtr QOLMMDialogResourceProvider::adModelFromAdBreak(const StitchedAdBreak& adBreak, std::int64_t slotIndex) {
    // The whole break is presented as a single ad in a pod of one, so the identity and size are
    // fixed values. Only the duration, position, offset and skippability come from the break.
    auto model = std::make_shared<QOLMAdModel>();
    model->setAdID("99999");
    model->setAdTitle("placeholderAdTitle");
    model->setAdDescription("");
    model->setAdDuration(adBreak.duration());
    model->setAdWidth(320);
    model->setAdHeight(240);
    model->setAdIsLinear(false);
    // Skippable as soon as the kit has the break down as watched. The flag is read when the model
    // is built and is not updated here afterwards.
    model->setAdIsSkippable(!adBreak.isUnwatched());
    model->setTotalAdsInPod(1);
    model->setAdPositionInPod(1);
    const auto& position = adBreak.position();
    // Only a mid-roll takes the slot number. A pre-roll keeps the model's initial index, and a
    // post-roll gets -1 for both index and offset, whatever slot was passed in.
    if (position && *position == "mid") model->setPodIndex(slotIndex);
    if (position && *position == "post") {
        model->setPodIndex(-1);
        model->setAdTimeOffset(-1);
    } else {
        // The offset is in content time: after a 30-second pre-roll, a mid-roll at stream second
        // 330 belongs at content second 300.
        model->setAdTimeOffset(mDialogStream_ ? static_cast<double>(contentTimeOfStreamTime(adBreak.startTime())) : 0);
    }
    return model;
}

std::int64_t QOLMMDialogResourceProvider::contentTimeOfStreamTime(double streamTime) {
    // The kit converts whole seconds, so a fraction is lost on the way in: 330.9 is looked up as
    // 330. Without a stream the answer is 0, which callers cannot tell from a real zero.
    return mDialogStream_ ? mDialogStream_->streamTimeWithoutAdsForStreamTime(mdialogWholeSeconds(streamTime)) : 0;
}

std::int64_t QOLMMDialogResourceProvider::streamTimeOfContentTime(double contentTime) {
    return mDialogStream_ ? mDialogStream_->streamTimeWithAdsForContentTime(mdialogWholeSeconds(contentTime)) : 0;
}

std::shared_ptr<QOLMPlayerItem> QOLMMDialogResourceProvider::resourcePlayerItem() {
    // Both must be there: the address to play and the stream to convert the duration with. Before
    // streamDidLoad has run there is no address, and so no item.
    if (!assetURLString_ || !mDialogStream_) return nullptr;
    const auto* c = mDialogResourceConfig();
    auto item = QOLMPlayerItem::create(*assetURLString_, c && c->isFairplayProtected());
    if (!item) return nullptr;
    // The stream's duration includes the ads, so it is converted first and the item carries the
    // length of the content alone. Timescale 1 suits the whole seconds.
    item->setContentDuration(platform::CMTimeMake(contentTimeOfStreamTime(mDialogStream_->duration()), 1));
    item->setDelegate(std::weak_ptr<QOLMPlayerItemDelegate>(self()));
    return item;
}

std::optional<std::string> QOLMMDialogResourceProvider::resolvedContentURLString() { return assetURLString_; }

std::optional<std::string> QOLMMDialogResourceProvider::assetType() {
    if (!assetURLString_) return std::nullopt;
    auto url = platform::URL::parse(*assetURLString_);
    return url ? std::optional<std::string>(url->pathExtension()) : std::nullopt;
}

std::optional<std::string> QOLMMDialogResourceProvider::resolvedClosedCaptionURLString() {
    const auto& configuration = resourceConfiguration();
    // Captions named in the configuration win over those of the platform model. With neither the
    // result is empty.
    if (configuration && configuration->sidecarClosedCaptionURLString())
        return configuration->sidecarClosedCaptionURLString();
    if (!platformResourceProvider_) return std::nullopt;
    auto model = platformResourceProvider_->model();
    return model ? model->closedCaptionURLString() : std::nullopt;
}

std::optional<double> QOLMMDialogResourceProvider::currentContentTimeForPlayerItem(QOLMPlayerItem& item) {
    // Returns zero, not an empty value, when there is no stream, so the value_or in the seek code
    // is not what covers that case.
    if (!mDialogStream_) return 0.0;
    return static_cast<double>(contentTimeOfStreamTime(platform::CMTimeGetSeconds(item.currentTime())));
}

std::shared_ptr<QOLMVideoProgressInfo> QOLMMDialogResourceProvider::videoProgressInfoForPlayerTime(double playerTime,
                                                                                                  double observerTime) {
    auto info = std::make_shared<QOLMVideoProgressInfo>();
    info->setIsAd(false);
    info->setCurrenDAIAdPodTime(0);
    const auto& configuration = resourceConfiguration();
    // Live playback reports the observer's time as it stands. On-demand playback converts the
    // player's time, so progress does not advance by the length of the ads.
    if (configuration && configuration->live())
        info->setCurrentTime(observerTime);
    else
        info->setCurrentTime(static_cast<double>(contentTimeOfStreamTime(playerTime)));
    return info;
}

Value QOLMMDialogResourceProvider::adCuePoints() {
    // No breaks gives a none value, not an empty array. Otherwise the entries are content seconds
    // in break order, with -1 standing for a post-roll.
    if (adBreaks_.empty()) return Value();
    Value points = Value::array();
    for (const auto& model : adBreaks_) points.push(Value(model->adTimeOffset()));
    return points;
}

// --- Observers and timing ---

void QOLMMDialogResourceProvider::addObserversForMDialog() {
    // A stream loaded again must not leave the previous observer ticking too.
    cleanupMDialogObservers();
    // The callbacks hold the provider weakly, so an observer left on a player does not keep it
    // alive. The cast inside them is valid because the pointer comes from this very object.
    std::weak_ptr<QOLMResourceProvider> weak = self();
    if (auto player = player_.lock()) {
        // One tick for each quarter of a second of playback. periodicTick depends on this being
        // well below its two-second threshold for a jump.
        playerObserver_ = player->addPeriodicTimeObserverForInterval(
            platform::CMTimeMake(1, 4), nullptr, [weak](const platform::CMTime& time) {
                if (auto provider = weak.lock())
                    static_cast<QOLMMDialogResourceProvider&>(*provider).periodicTick(platform::CMTimeGetSeconds(time));
            });
    }
    // Timed metadata is forwarded for live streams alone. Other streams are driven just by the
    // player time passed on in periodicTick.
    if (mDialogStream_ && mDialogStream_->type() == "live") {
        observeNotification(kQOLMPlayerItemTimedMetadataNotification, Value(),
                            [weak](const platform::Notification& notification) {
                                if (auto provider = weak.lock())
                                    static_cast<QOLMMDialogResourceProvider&>(*provider).timedMetadataDetected(notification);
                            });
    }
}

void QOLMMDialogResourceProvider::cleanupMDialogObservers() {
    // An absent token means there is nothing to remove, so repeated calls do no harm. If the
    // player has already gone, the token is simply dropped.
    if (!playerObserver_) return;
    if (auto player = player_.lock()) AVPlayer_QOLM::QOLM_removeTimeObserver(*player, playerObserver_);
    playerObserver_.reset();
}

void QOLMMDialogResourceProvider::periodicTick(double time) {
    auto player = player_.lock();
    bool fastForward = player && player->rate() > 1.0f;
    // Normal ticks lie about 0.25 seconds apart, so a forward step of more than 2 seconds is a
    // jump: 10.0 to 45.0 counts, 10.0 to 10.25 does not. The check must run before
    // lastTimeTracked_ is overwritten, because airPlayJumpCheck uses the old value to find the
    // break being left.
    if (!fastForward && time - lastTimeTracked_ > 2.0) airPlayJumpCheck(time);
    if (mDialogStream_) mDialogStream_->updatePlayerTime(time);
    lastTimeTracked_ = time;
}

void QOLMMDialogResourceProvider::timedMetadataDetected(const platform::Notification& notification) {
    if (!notification.userInfo.isDictionary()) return;
    const Value& items = notification.userInfo[kQOLMPlayerItemTimedMetadataNotificationKey];
    if (!items.isArray()) return;
    // The items are gathered into one dictionary and passed on together. Those without a text key
    // or a value are left out, while an entry of another type abandons the whole batch.
    Value metadata = Value::dictionary();
    for (const auto& entry : items.arrayRef()) {
        auto item = entry.objectAs<platform::AVMetadataItem>();
        if (!item) return;  // not a list of metadata items
        if (item->key().isString() && !item->value().isNone()) metadata.set(item->key().string(), item->value());
    }
    if (mDialogStream_) mDialogStream_->timedID3Metadata(metadata);
}

void QOLMMDialogResourceProvider::playbackComplete() {
    if (mDialogStream_) mDialogStream_->playbackComplete();
}

// --- Content start and end, play and pause ---

void QOLMMDialogResourceProvider::playerItemDidStartPlayingContent(QOLMPlayerItem&) {
    // With a pre-roll the item starts on an ad, so the content start is reported from
    // streamAdBreakDidEnd instead.
    if (hasPreRoll_) return;
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
    // While set, a content stretch has been announced and its end has not. Whoever reports that
    // end clears it, which stops a break and a snap-back from both announcing it.
    contentEndPending_ = true;
}

void QOLMMDialogResourceProvider::playerItemDidEndPlayingContent(QOLMPlayerItem&) {
    // Keeps the provider alive until the method returns, since a delegate may release it in
    // response to one of the notices.
    auto keep = selfProvider();
    // When a post-roll is due, the content end is reported by streamAdBreakDidStart as that break
    // begins, so it is not told here. The end of the resource is reported either way, after the
    // content end.
    if (!hasPostRoll_ || skipPostroll_) {
        contentEndPending_ = false;
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndContent(p); });
    }
    playbackComplete();
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndPlayingResource(p); });
}

void QOLMMDialogResourceProvider::play() {
    auto delegate = this->delegate();
    auto provider = self();
    // The player is asked of the delegate and not read from player_, so play and pause also work
    // before streamDidLoad has set that field.
    if (!delegate || !provider) return;
    if (auto player = delegate->playerForResourceProvider(provider)) player->play();
}

void QOLMMDialogResourceProvider::pause() {
    auto delegate = this->delegate();
    auto provider = self();
    if (!delegate || !provider) return;
    if (auto player = delegate->playerForResourceProvider(provider)) player->pause();
}

// --- Ad breaks ---

std::int64_t QOLMMDialogResourceProvider::indexOfBreak(const std::shared_ptr<StitchedAdBreak>& adBreak) const {
    // Returns 0 when there is no stream or it has no breaks, and -1 for a break that is not
    // listed. Callers must check the index against adBreaks_ before using it.
    if (!mDialogStream_ || mDialogStream_->adBreaks().empty()) return 0;
    const auto& breaks = mDialogStream_->adBreaks();
    for (std::size_t i = 0; i < breaks.size(); ++i)
        if (breaks[i] == adBreak) return static_cast<std::int64_t>(i);
    return -1;
}

void QOLMMDialogResourceProvider::streamAdBreakDidStart(const std::shared_ptr<StitchedAdBreak>& adBreak,
                                                        std::int64_t timeRemaining) {
    if (!adBreak) return;
    auto keep = selfProvider();
    // This callback also serves as the countdown. The remaining time falls within a break, so a
    // larger value means a new one: 30 against the resting 0 starts a break, and 29 against 30 is
    // progress.
    if (timeRemaining > currentAdTimeRemaining_) {
        std::int64_t index = indexOfBreak(adBreak);
        const auto& configuration = resourceConfiguration();
        bool live = configuration && configuration->live();
        // Live breaks, and any without a matching model, get a fresh model numbered by
        // liveAdCount_. Otherwise the prepared model is reused, so that its played-to-end mark is
        // still there when the break comes round again.
        if (live || adBreaks_.empty() || index < 0 || index >= static_cast<std::int64_t>(adBreaks_.size())) {
            ++liveAdCount_;
            currentAd_ = adModelFromAdBreak(*adBreak, liveAdCount_);
        } else {
            currentAd_ = adBreaks_[static_cast<std::size_t>(index)];
        }
        // The content end has to reach the delegate before the ad start, so that the two stretches
        // do not overlap.
        if (contentEndPending_) {
            contentEndPending_ = false;
            tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndContent(p); });
        }
        if (auto ad = currentAd_) {
            tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
                d.didStartAdSlotWithModel(p, ad);
                d.didStartAd(p, ad);
            });
        }
    }
    auto ad = currentAd_;
    // No break is under way, for example when the first call already has 0 seconds remaining.
    // There is nothing to report progress for.
    if (!ad) return;
    currentAdTimeRemaining_ = timeRemaining;
    double duration = adBreak->duration();
    // Elapsed time is worked out from the countdown: a 30-second break with 22 seconds left is at
    // second 8, which is 26.7 percent and passes the first quartile.
    double adTime = duration - static_cast<double>(timeRemaining);
    ad->setCurrentAdTime(adTime);
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.adDidProgressTo(p, adTime, duration); });

    double percent = duration > 0 ? adTime / duration * 100 : 0;
    // One quartile at most is reported per call, and in order. If progress leaps from 10 to 80
    // percent, the first, second and third follow on three successive calls instead of some being
    // lost.
    std::optional<QOLMQuartileEvent> next;
    if (currentQuartile_ == QOLMQuartileEvent::zero && percent >= 25)
        next = QOLMQuartileEvent::first;
    else if (currentQuartile_ == QOLMQuartileEvent::first && percent >= 50)
        next = QOLMQuartileEvent::second;
    else if (currentQuartile_ == QOLMQuartileEvent::second && percent >= 75)
        next = QOLMQuartileEvent::third;
    if (next) {
        currentQuartile_ = *next;
        tellDelegate(
            [&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterQuartileEvent(p, *next, ad); });
    }
    // With whole seconds this means 1 or 0 left, so a break counts as watched even if no call with
    // 0 arrives. adBreakWatchedToEnd reads the mark later.
    if (timeRemaining < 2) ad->setPlayedToEnd(true);
}

void QOLMMDialogResourceProvider::streamAdBreakDidEnd(const std::shared_ptr<StitchedAdBreak>& adBreak) {
    auto keep = selfProvider();
    // The notices close in the reverse order of the start: the ad first, then its slot. The local
    // copy keeps the model alive should a delegate call back into this object.
    if (auto ad = currentAd_) {
        tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
            d.didEndAd(p, ad);
            d.didEndAdSlotWithModel(p, ad);
        });
    }
    // Both are cleared before content is announced. A remaining time of 0 lets the next break be
    // recognised as new, and the seek completion below takes a set currentAd_ to mean that another
    // break has begun.
    currentAd_.reset();
    currentAdTimeRemaining_ = 0;
    // No content follows a post-roll, so neither a content start nor a pending seek is handled. A
    // missing break or position counts as not being a post-roll.
    bool postRoll = adBreak && adBreak->position() && adBreak->position()->find("post") != std::string::npos;
    if (!postRoll) {
        if (pendingContentSeek_ <= 0) {
            tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
            contentEndPending_ = true;
        } else {
            qolmLog("Reseeking to content after forced ad view");
            // Copied and cleared before the seek, so the wanted position is used once and a later
            // break does not send the player back to it.
            double target = pendingContentSeek_;
            pendingContentSeek_ = 0;
            std::weak_ptr<QOLMResourceProvider> weak = self();
            seekPlayer(currentPlayer(), target, [weak, target](bool) {
                auto locked = weak.lock();
                if (!locked) return;
                auto& provider = static_cast<QOLMMDialogResourceProvider&>(*locked);
                // The seek has led into another break. Its own end will announce the content, so
                // nothing is reported now.
                if (provider.currentAd_) return;
                // The target is in stream time, while the delegate expects the seek's end in
                // content time.
                double contentTime = static_cast<double>(provider.contentTimeOfStreamTime(target));
                provider.tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
                    d.userSeekEndedAtContentTime(p, contentTime);
                    d.resourceProviderDidStartContent(p);
                });
                provider.contentEndPending_ = true;
            });
        }
    }
    // The next break has to start from zero, or its early quartiles would not be reported.
    currentQuartile_ = QOLMQuartileEvent::zero;
}

void QOLMMDialogResourceProvider::streamAdEventDidStart(const std::shared_ptr<platform::StitchedAdEvent>&) {
    // A break is reported as one ad; the kit's ad events add nothing to that.
}

bool QOLMMDialogResourceProvider::streamShouldProcessAdBreak(const std::shared_ptr<StitchedAdBreak>& adBreak) {
    if (!adBreak) return false;
    auto player = currentPlayer();
    // A break passed in fast-forward is not played, and it stays unwatched. A later seek can
    // therefore still snap back to it.
    if (player && player->rate() > 1.0f) return false;
    if (resumeInProgress_) return false;
    bool watched = adBreakWatchedToEnd(adBreak);
    // A post-roll that is to be skipped is marked as watched in both records, so it runs into the
    // jump below instead of being played.
    if (adBreak->position() == std::optional<std::string>("post") && skipPostroll_) {
        adBreak->setUnwatched(false);
        watched = true;
    }
    // The break is played unless the kit and the provider's own model both say it was watched. One
    // record alone is not enough to skip it.
    if (adBreak->isUnwatched()) return true;
    if (!watched) return true;
    // With no player to move, setting the shared flag would block every provider's jumps for good.
    if (!skippingPlayedAd() && player) {
        qolmLog("Auto-Skipping played ad");
        setSkippingPlayedAd(true);
        std::weak_ptr<QOLMPlayer> weakPlayer = player;
        // Lands on the end of the break: one starting at 300 and lasting 30 seconds leads to 330.
        // The player is held weakly, so the completion does not extend its life.
        seekPlayer(player, adBreak->startTime() + adBreak->duration(), [weakPlayer](bool finished) {
            // Cleared even when a newer seek replaced this one, so no provider is left unable to skip.
            setSkippingPlayedAd(false);
            if (!finished) return;
            auto player = weakPlayer.lock();
            if (player && player->timeControlStatus() != platform::AVPlayerTimeControlStatus::Playing) player->play();
        });
    }
    return false;
}

bool QOLMMDialogResourceProvider::adBreakWatchedToEnd(const std::shared_ptr<StitchedAdBreak>& adBreak) {
    std::int64_t index = indexOfBreak(adBreak);
    // A break without a model counts as not watched, so it will be played. This also covers the 0
    // that indexOfBreak returns when there are no breaks at all.
    if (index < 0 || index >= static_cast<std::int64_t>(adBreaks_.size())) return false;
    const auto& model = adBreaks_[static_cast<std::size_t>(index)];
    return model && model->playedToEnd();
}

void QOLMMDialogResourceProvider::setAdBreakAsWatchedToEnd(const std::shared_ptr<StitchedAdBreak>& adBreak) {
    // The same bounds rule as in adBreakWatchedToEnd: a break without a model is left alone.
    std::int64_t index = indexOfBreak(adBreak);
    if (index < 0 || index >= static_cast<std::int64_t>(adBreaks_.size())) return;
    if (const auto& model = adBreaks_[static_cast<std::size_t>(index)]) model->setPlayedToEnd(true);
}

// --- Seeking ---

std::shared_ptr<QOLMPlayer> QOLMMDialogResourceProvider::currentPlayer() {
    // The player given at stream load is preferred, and the shared one stands in before that or
    // once it has been released.
    if (auto player = player_.lock()) return player;
    return sharedPlayer();
}

void QOLMMDialogResourceProvider::seekPlayer(const std::shared_ptr<QOLMPlayer>& player, double seconds,
                                             std::function<void(bool)> completion) {
    // With no player the completion is not called, so state that must be cleared may not depend on
    // it alone. Zero tolerance on both sides asks for the exact second, since landing a little
    // early or late could fall on the wrong side of a break.
    if (!player) return;
    player->seekToTime(platform::CMTimeMake(mdialogWholeSeconds(seconds), 1), platform::kCMTimeZero,
                       platform::kCMTimeZero, std::move(completion));
}

bool QOLMMDialogResourceProvider::playsToExternalDevice() {
    auto player = currentPlayer();
    return player && player->isExternalPlaybackActive();
}

bool QOLMMDialogResourceProvider::preventsAdSkippingOnAirPlay() const {
    const auto* c = mDialogResourceConfig();
    return c && c->preventAdSkippingOnAirPlay();
}

void QOLMMDialogResourceProvider::seekRequestedToStreamTime(double streamTime) {
    // The player has already moved when this is called, and the question is whether to pull it
    // back. A break interrupted by the jump wins, even if watched. Otherwise the nearest earlier
    // break counts, provided it is unwatched. With neither the player stays where it is.
    std::shared_ptr<StitchedAdBreak> target = adBreakDuringTimeJump_;
    if (!target && mDialogStream_) {
        auto previous = mDialogStream_->nearestPreviousAdBreakForTime(streamTime);
        if (previous && previous->isUnwatched()) target = previous;
    }
    if (target) {
        qolmLog("Snapping back to Ad");
        if (contentEndPending_) {
            contentEndPending_ = false;
            tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndContent(p); });
        }
        // Without this, streamShouldProcessAdBreak could take an interrupted break for a watched
        // one and skip it as soon as the player got back.
        target->setUnwatched(true);
        std::weak_ptr<QOLMResourceProvider> weak = self();
        seekPlayer(currentPlayer(), target->startTime(), [weak, streamTime](bool finished) {
            auto locked = weak.lock();
            if (!locked) return;
            auto& provider = static_cast<QOLMMDialogResourceProvider&>(*locked);
            if (finished && QOLMLogger::debugLoggingEnabled()) qolmLog("Snapping complete");
            // Over AirPlay the content goes on after the break rather than at the jump's target.
            provider.pendingContentSeek_ =
                provider.playsToExternalDevice() && provider.preventsAdSkippingOnAirPlay() ? 0 : streamTime;
        });
    }
    // The remembered break belongs to this one jump. If kept, it would pull the next seek back as
    // well.
    adBreakDuringTimeJump_.reset();
}

void QOLMMDialogResourceProvider::seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds,
                                                                     QOLMPlayer& player) {
    auto keep = selfProvider();
    // Read before the player moves, so the delegate hears where the seek began, in content
    // seconds.
    double from = currentContentTimeForPlayerItem(item).value_or(0);
    tellDelegate(
        [&](QOLMResourceProviderDelegate& d, const Provider& p) { d.userSeekStartedAtContentTime(p, from, seconds); });
    // With a 30-second pre-roll and an unwatched 60-second mid-roll at stream second 330, a seek
    // to content second 400 becomes stream second 490. The player is sent to 330 and 490 is kept.
    // When the break ends, streamAdBreakDidEnd seeks to 490 and reports 400.
    double target = static_cast<double>(streamTimeOfContentTime(seconds));
    std::weak_ptr<QOLMResourceProvider> weak = self();
    auto previous = mDialogStream_ ? mDialogStream_->nearestPreviousAdBreakForTime(target) : nullptr;
    if (previous && previous->isUnwatched()) {
        qolmLog("Snapping back to Ad");
        seekPlayer(currentPlayer(), previous->startTime(), [weak, target](bool finished) {
            auto locked = weak.lock();
            if (!locked) return;
            if (finished && QOLMLogger::debugLoggingEnabled()) qolmLog("Snapping complete");
            static_cast<QOLMMDialogResourceProvider&>(*locked).pendingContentSeek_ = target;
        });
        // The seek's end is not told here, because the viewer has yet to arrive.
        // streamAdBreakDidEnd tells it after the forced break.
        return;
    }
    qolmLog("Jumping OK no ad needed");
    // The player gets stream time, but the completion reports the content seconds first asked for.
    // They need no conversion back, which could lose a fraction.
    player.seekToTime(platform::CMTimeMake(mdialogWholeSeconds(target), 1), platform::kCMTimeZero,
                      platform::kCMTimeZero, [weak, seconds](bool) {
                          if (auto locked = weak.lock())
                              static_cast<QOLMMDialogResourceProvider&>(*locked).tellDelegate(
                                  [&](QOLMResourceProviderDelegate& d, const Provider& p) {
                                      d.userSeekEndedAtContentTime(p, seconds);
                                  });
                      });
}

void QOLMMDialogResourceProvider::seekOnStartForPlayerItem(QOLMPlayerItem&) {
    const auto* c = mDialogResourceConfig();
    auto delegate = this->delegate();
    auto provider = self();
    double resumeTime = contentResumeSeconds();
    // Written as a negated comparison so that a resume time that is not a number is turned away
    // along with zero and negative ones.
    if (!c || !(resumeTime > 0) || !delegate || !provider) return;
    auto player = delegate->playerForResourceProvider(provider);
    if (!player) return;
    double start = playerTimeAfterAdjustingForUpcomingAd(resumeTime);
    if (mDialogStream_)
        if (auto previous = mDialogStream_->nearestPreviousAdBreakForTime(start)) {
            // Both records are set because streamShouldProcessAdBreak needs them to agree.
            // Otherwise the break just before the resume point could be played, or a later seek
            // snapped back to it.
            previous->setUnwatched(false);
            setAdBreakAsWatchedToEnd(previous);
        }
    std::weak_ptr<QOLMResourceProvider> weak = provider;
    seekPlayer(player, start, [weak](bool) {
        auto locked = weak.lock();
        if (!locked) return;
        auto& self = static_cast<QOLMMDialogResourceProvider&>(*locked);
        // A newer seek that replaced this one leaves the player where the
        // viewer wanted it; the start goes on from there all the same.
        self.resumeInProgress_ = false;
        // playerItemDidStartPlayingContent may have announced the content already. Testing the
        // flag keeps the start from being reported twice.
        if (!self.contentEndPending_) {
            self.tellDelegate(
                [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
            self.contentEndPending_ = true;
        }
        // Posted last, when breaks are being accepted again and the content start has been told,
        // so observers find the resume finished.
        platform::NotificationCenter::defaultCenter().post(kQOLMContentResumeOnLoadCompleted, Value(locked));
    });
}

double QOLMMDialogResourceProvider::playerTimeAfterAdjustingForUpcomingAd(double contentTime) {
    double start = static_cast<double>(streamTimeOfContentTime(contentTime));
    qolmLog("Original seek on start - " + mdialogFloatText(start));
    if (!mDialogStream_) return start;
    // Looks from one second behind the start to four seconds ahead for a break too close to it.
    // Each probe uses the current start, which an earlier round may have moved.
    for (int offset : {-1, 0, 1, 2, 3, 4}) {
        auto adBreak = mDialogStream_->adBreakAtTime(start + offset);
        // A break at the very beginning is passed over, since there is no content before it to
        // step back into.
        if (!adBreak || adBreak->startTime() <= 0) continue;
        // At or one second behind the start, the resume point lies in a break, so its full length
        // is taken off. A start of 340 in a break from 330 to 360 becomes 310, and the next step
        // takes off 6 more, giving 304.
        if (offset <= 0 && adBreak->duration() < start) {
            start -= adBreak->duration();
            qolmLog("Offset seek on start at ad - " + mdialogFloatText(start));
        }
        // Leaves five seconds before the second where the break was found: from 327 with a break
        // at 330, the probe at 3 takes off 2 and gives 325. Both conditions keep the start above
        // zero, and a step that would not is left out.
        if (5 - offset < start) {
            start -= 5 - offset;
            qolmLog("Offset seek on start for 5sb ad - " + mdialogFloatText(start));
            return start;
        }
    }
    return start;
}

// --- Expiry and AirPlay jumps ---

void QOLMMDialogResourceProvider::streamDidExpire(const std::shared_ptr<platform::StitchedAdStream>&) {
    auto keep = selfProvider();
    // After the playlist's clean-up nothing reattaches.
    if (!keep || isCleanedUp()) return;
    qolmLog("mDialog Stream Expired");
    // The old stream is told of the end while it is still attached, and is then detached, so its
    // late callbacks cannot mix with those of a new stream.
    if (mDialogStream_) mDialogStream_->playbackComplete();
    QOLMResourceProvider::cleanup();
    cleanupMDialogObservers();
    if (mDialogStream_) mDialogStream_->setDelegate({});
    const auto* c = mDialogResourceConfig();
    if (c && c->resumeStreamOnExpiry()) {
        qolmLog("mDialog Stream reattaching after expiry");
        // The provider plays on: the new stream's failures (and its item's) are reported.
        reopenAfterCleanup();
        // Opens a new session, context and stream from the same configuration. The platform
        // content is not loaded again, and its existing model still supplies the key and title.
        initializeMDialogLibrary();
    } else {
        tellDelegate(
            [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndPlayingResource(p); });
    }
    // Posted in both cases, after the reattach has begun or the resource's end has been told. The
    // pointer kept above is the notification's object.
    platform::NotificationCenter::defaultCenter().post(kQOLMMDialogStreamExpired, Value(keep));
}

void QOLMMDialogResourceProvider::airPlayJumpCheck(double time) {
    if (!playsToExternalDevice() || !preventsAdSkippingOnAirPlay()) return;
    qolmLog("Airplay Seek to " + mdialogFloatText(time));
    // The last tracked time is from before the jump, so this finds the break that was being left.
    // It is stored first because seekRequestedToStreamTime prefers it to an earlier unwatched one.
    if (mDialogStream_)
        if (auto adBreak = mDialogStream_->adBreakAtTime(lastTimeTracked_)) {
            qolmLog("Setting ad break for airplay");
            adBreakDuringTimeJump_ = adBreak;
        }
    seekRequestedToStreamTime(time);
}

void QOLMMDialogResourceProvider::timeJumpStarted() {
    auto player = currentPlayer();
    // A break is remembered just while an ad is running, playback is external and the option is
    // on. The player's position at this moment still tells which break it is.
    if (!currentAd_ || !player || !player->isExternalPlaybackActive() || !preventsAdSkippingOnAirPlay() ||
        !mDialogStream_)
        return;
    if (auto adBreak = mDialogStream_->adBreakAtTime(platform::CMTimeGetSeconds(player->currentTime()))) {
        qolmLog("Setting ad break for jump");
        adBreakDuringTimeJump_ = adBreak;
    }
}

void QOLMMDialogResourceProvider::timeJumpEnded() {
    auto player = currentPlayer();
    if (player && player->isExternalPlaybackActive() && preventsAdSkippingOnAirPlay()) {
        // By now the position is where the jump landed, and it becomes the point to return to
        // after a forced break.
        double streamTime = platform::CMTimeGetSeconds(player->currentTime());
        qolmLog("Seeking now to stream time " + platform::text_reading::numberText(streamTime));
        seekRequestedToStreamTime(streamTime);
    }
    // Also cleared when external playback stopped during the jump, in which case no seek was
    // requested and the break would otherwise linger.
    adBreakDuringTimeJump_.reset();
}

// --- Snapshot and clean-up ---

void QOLMMDialogResourceProvider::applyModelToSnapshot(QOLMSnapshot& snapshot) {
    // The order matters: platform values go in first, then the base class's, then those of this
    // provider. Where the same field is set more than once, the later value stands.
    if (platformResourceProvider_) platformResourceProvider_->applyModelToSnapshot(snapshot);
    QOLMResourceProvider::applyModelToSnapshot(snapshot);
    const auto* c = mDialogResourceConfig();
    snapshot.setMDialogApiKey(c ? c->apiKey() : std::nullopt);
    snapshot.setMDialogiPhoneAppKey(c ? c->iPhoneAppKey() : std::nullopt);
    snapshot.setMDialogiPadAppKey(c ? c->iPadAppKey() : std::nullopt);
    snapshot.setMDialogSubdomain(c ? c->subdomain() : std::nullopt);
    snapshot.setMDialogManifestSelection(static_cast<QOLMMDialogVideoManifest>(c ? c->manifestSelection() : 0));
    snapshot.setMPXRefID(c ? c->mPXRefID() : std::nullopt);
    snapshot.setMDialogAssetURLString(assetURLString_);
    snapshot.setAdCuePoints(adCuePoints());
    // The snapshot gets an array of its own, so entries added to or removed from it leave the
    // provider's list as it was.
    snapshot.setAdInterstitials(adInterstitials_.isNone() ? Value() : adInterstitials_.mutableCopy());
    if (mDialogSession_) {
        Value castData = mDialogSession_->castCustomDataForStreamContext(mDialogStreamContext_);
        // Optional data is written when it is a dictionary. Otherwise the snapshot's field is left
        // as it stands and is not cleared.
        if (castData.isDictionary()) snapshot.setMDialogCastCustomData(castData);
    }
    std::optional<platform::URL> activity = mDialogStream_ ? mDialogStream_->activityURL() : std::nullopt;
    snapshot.setMDialogSAMURL(activity ? Value(*activity) : Value());
    if (mDialogStreamContext_) {
        if (mDialogStreamContext_->trackingData().isDictionary())
            snapshot.setMDialogTrackingData(mDialogStreamContext_->trackingData());
        if (mDialogStreamContext_->adDecisionServerData().isDictionary())
            snapshot.setMDialogAdDecisionServerData(mDialogStreamContext_->adDecisionServerData());
    }
    // The model holds the end-credits time in content seconds and the stream converts it. Without
    // a stream the conversion would give 0, a false position, so the field is not set then.
    if (platformResourceProvider_ && mDialogStream_)
        if (auto model = platformResourceProvider_->model())
            snapshot.setEndCreditsChapterTimeInStreamTime(
                static_cast<double>(streamTimeOfContentTime(static_cast<double>(model->endCreditsChapterTime()))));
}

void QOLMMDialogResourceProvider::cleanup() {
    // Ends the base class's part, then the periodic tick, then the stream's callbacks. The stream
    // object itself is kept, so time conversions still get an answer after the clean-up.
    QOLMResourceProvider::cleanup();
    cleanupMDialogObservers();
    if (mDialogStream_) mDialogStream_->setDelegate({});
}
