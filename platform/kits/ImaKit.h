#pragma once

// The client-side video-ad kit (interactive media ads): what the player
// framework calls of it and the interfaces framework classes answer for it.
//
// The kit is linked weakly: the framework runs without it. IMAKit::installed()
// is the kit when one is present and nullptr otherwise; loaders come only
// from there. The data objects (settings, requests, ads, events, errors, cue
// points) are plain records any code may make; loaders, ads managers and
// stream managers are the kit's own and are interfaces here.
//
// Delegates are held weakly. The kit answers on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class UIView;
class UIViewController;

class IMAAdsLoader;
class IMAAdsManager;
class IMAStreamManager;
class IMAVideoDisplay;

// Event types, numbered as the kit numbers them.
enum class IMAAdEventType : int {
    adBreakReady = 0,
    adBreakEnded = 1,
    adBreakStarted = 2,
    allAdsCompleted = 3,
    clicked = 4,
    complete = 5,
    cuepointsChanged = 6,
    firstQuartile = 7,
    loaded = 8,
    log = 9,
    midpoint = 10,
    pause = 11,
    resume = 12,
    skipped = 13,
    started = 14,
    streamLoaded = 15,
    streamStarted = 16,
    tapped = 17,
    thirdQuartile = 18,
};

// UI elements the ads show; 0 is the ad attribution alone.
enum class IMAUiElementType : int { adAttribution = 0, countdown = 1 };

// The kit's error code that the client-side ad provider ignores.
inline constexpr int kIMAAdErrorCodeIgnored = 1205;

// --- Interfaces answered by framework classes ---

// "IMAContentPlayhead": where the content is, so the kit can time mid-rolls.
class IMAContentPlayhead {
public:
    virtual ~IMAContentPlayhead() = default;
    // Seconds.
    virtual double currentTime() const = 0;
};

// "IMAWebOpenerDelegate": the click-through browser's life. The opener is
// the kit's own object.
class IMAWebOpenerDelegate {
public:
    virtual ~IMAWebOpenerDelegate() = default;
    virtual void webOpenerWillOpenExternalBrowser(const ObjectPtr& webOpener) {}
    virtual void webOpenerWillOpenInAppBrowser(const ObjectPtr& webOpener) {}
    virtual void webOpenerDidOpenInAppBrowser(const ObjectPtr& webOpener) {}
    virtual void webOpenerWillCloseInAppBrowser(const ObjectPtr& webOpener) {}
    virtual void webOpenerDidCloseInAppBrowser(const ObjectPtr& webOpener) {}
};

// --- Records ---

class IMASettings : public Object {
public:
    const std::optional<std::string>& ppid() const { return ppid_; }
    void setPpid(std::optional<std::string> ppid) { ppid_ = std::move(ppid); }
    const std::string& language() const { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }
    std::string className() const override { return "IMASettings"; }

private:
    std::optional<std::string> ppid_;
    std::string language_ = "en";
};

// Where ads show: a view of the app, with optional companion slots.
class IMAAdDisplayContainer : public Object {
public:
    IMAAdDisplayContainer(std::shared_ptr<UIView> adContainer, Value companionSlots)
        : adContainer_(std::move(adContainer)), companionSlots_(std::move(companionSlots)) {}
    const std::shared_ptr<UIView>& adContainer() const { return adContainer_; }
    const Value& companionSlots() const { return companionSlots_; }
    std::string className() const override { return "IMAAdDisplayContainer"; }

private:
    std::shared_ptr<UIView> adContainer_;
    Value companionSlots_;
};

// A request for the ads of one ad call.
class IMAAdsRequest : public Object {
public:
    IMAAdsRequest(std::string adTagUrl, std::shared_ptr<IMAAdDisplayContainer> adDisplayContainer,
                  std::shared_ptr<IMAContentPlayhead> contentPlayhead, Value userContext)
        : adTagUrl_(std::move(adTagUrl)),
          adDisplayContainer_(std::move(adDisplayContainer)),
          contentPlayhead_(std::move(contentPlayhead)),
          userContext_(std::move(userContext)) {}
    const std::string& adTagUrl() const { return adTagUrl_; }
    const std::shared_ptr<IMAAdDisplayContainer>& adDisplayContainer() const { return adDisplayContainer_; }
    // The playhead handed over as "IMAContentPlayhead"; nullptr when the
    // object does not carry that interface.
    const std::shared_ptr<IMAContentPlayhead>& contentPlayhead() const { return contentPlayhead_; }
    const Value& userContext() const { return userContext_; }
    std::string className() const override { return "IMAAdsRequest"; }

private:
    std::string adTagUrl_;
    std::shared_ptr<IMAAdDisplayContainer> adDisplayContainer_;
    std::shared_ptr<IMAContentPlayhead> contentPlayhead_;
    Value userContext_;
};

// Keys of a stream request's ad tag parameters, as the kit reads them.
inline constexpr const char* kIMAStreamParamOrderType = "order_type";
inline constexpr const char* kIMAStreamParamOrderVariant = "order_variant";
inline constexpr const char* kIMAStreamParamChildDirectedTreatment = "child_directed";
inline constexpr const char* kIMAStreamParamAdUnit = "ad_unit";
inline constexpr const char* kIMAStreamParamDescriptionURL = "description_url";
inline constexpr const char* kIMAStreamParamCustomParameters = "custom_params";

// An ad call or custom-parameter text with the value of every "ppid" pair
// (plain "ppid=…", or "ppid%3D…" inside an encoded "cust_params") replaced
// by "<secret>": the reader's id never reaches a log line or a recording.
std::string imaRedactedPpid(std::string_view text);
// A copy of a stream request's ad tag parameters, redacted the same way.
Value imaRedactedAdTagParameters(const Value& parameters);

// A request for a stream with ads stitched in, played through a video display.
class IMAStreamRequest : public Object {
public:
    const std::shared_ptr<IMAAdDisplayContainer>& adDisplayContainer() const { return adDisplayContainer_; }
    const std::shared_ptr<IMAVideoDisplay>& videoDisplay() const { return videoDisplay_; }
    const std::optional<std::string>& apiKey() const { return apiKey_; }
    void setApiKey(std::optional<std::string> key) { apiKey_ = std::move(key); }
    // Ad-tag parameters of the stream (string to string).
    const Value& adTagParameters() const { return adTagParameters_; }
    void setAdTagParameters(Value parameters) { adTagParameters_ = std::move(parameters); }
    std::string className() const override { return "IMAStreamRequest"; }

protected:
    IMAStreamRequest(std::shared_ptr<IMAAdDisplayContainer> container, std::shared_ptr<IMAVideoDisplay> display)
        : adDisplayContainer_(std::move(container)), videoDisplay_(std::move(display)) {}

private:
    std::shared_ptr<IMAAdDisplayContainer> adDisplayContainer_;
    std::shared_ptr<IMAVideoDisplay> videoDisplay_;
    std::optional<std::string> apiKey_;
    Value adTagParameters_;
};

class IMALiveStreamRequest final : public IMAStreamRequest {
public:
    IMALiveStreamRequest(std::string assetKey, std::shared_ptr<IMAAdDisplayContainer> container,
                         std::shared_ptr<IMAVideoDisplay> display)
        : IMAStreamRequest(std::move(container), std::move(display)), assetKey_(std::move(assetKey)) {}
    const std::string& assetKey() const { return assetKey_; }
    std::string className() const override { return "IMALiveStreamRequest"; }

private:
    std::string assetKey_;
};

class IMAVODStreamRequest final : public IMAStreamRequest {
public:
    IMAVODStreamRequest(std::string contentSourceID, std::string videoID,
                        std::shared_ptr<IMAAdDisplayContainer> container, std::shared_ptr<IMAVideoDisplay> display)
        : IMAStreamRequest(std::move(container), std::move(display)),
          contentSourceID_(std::move(contentSourceID)),
          videoID_(std::move(videoID)) {}
    const std::string& contentSourceID() const { return contentSourceID_; }
    const std::string& videoID() const { return videoID_; }
    std::string className() const override { return "IMAVODStreamRequest"; }

private:
    std::string contentSourceID_;
    std::string videoID_;
};

// How loaded ads show and where click-throughs open.
class IMAAdsRenderingSettings : public Object {
public:
    // None: the kit's default elements; otherwise IMAUiElementType values.
    const std::optional<std::vector<int>>& uiElements() const { return uiElements_; }
    void setUiElements(std::optional<std::vector<int>> elements) { uiElements_ = std::move(elements); }
    // Kilobits per second; -1 lets the kit choose.
    int bitrate() const { return bitrate_; }
    void setBitrate(int kbps) { bitrate_ = kbps; }
    std::shared_ptr<IMAWebOpenerDelegate> webOpenerDelegate() const { return webOpenerDelegate_.lock(); }
    void setWebOpenerDelegate(std::weak_ptr<IMAWebOpenerDelegate> delegate) {
        webOpenerDelegate_ = std::move(delegate);
    }
    std::shared_ptr<UIViewController> webOpenerPresentingController() const { return presentingController_.lock(); }
    void setWebOpenerPresentingController(std::weak_ptr<UIViewController> controller) {
        presentingController_ = std::move(controller);
    }
    std::string className() const override { return "IMAAdsRenderingSettings"; }

private:
    std::optional<std::vector<int>> uiElements_;
    int bitrate_ = -1;
    std::weak_ptr<IMAWebOpenerDelegate> webOpenerDelegate_;
    std::weak_ptr<UIViewController> presentingController_;
};

// Where an ad sits: index 0 at offset 0 is the pre-roll pod, index -1 at
// offset -1 the post-roll pod; positions count from 1.
class IMAAdPodInfo : public Object {
public:
    int podIndex = 0;
    double timeOffset = 0;
    int totalAds = 0;
    int adPosition = 0;
    double maxDuration = 0;
    std::string className() const override { return "IMAAdPodInfo"; }
};

class IMAAd : public Object {
public:
    std::optional<std::string> adId;
    std::optional<std::string> adTitle;
    std::optional<std::string> adDescription;
    double duration = 0;
    int width = 0;
    int height = 0;
    bool isLinear = true;
    bool isSkippable = false;
    std::shared_ptr<IMAAdPodInfo> adPodInfo = std::make_shared<IMAAdPodInfo>();
    std::string className() const override { return "IMAAd"; }
};

class IMAAdEvent : public Object {
public:
    IMAAdEvent(int type, std::shared_ptr<IMAAd> ad, Value adData = {})
        : type_(type), ad_(std::move(ad)), adData_(std::move(adData)) {}
    // An IMAAdEventType value (other numbers may come from newer kits).
    int type() const { return type_; }
    const std::shared_ptr<IMAAd>& ad() const { return ad_; }
    const Value& adData() const { return adData_; }
    std::string className() const override { return "IMAAdEvent"; }

private:
    int type_;
    std::shared_ptr<IMAAd> ad_;
    Value adData_;
};

class IMAAdError : public Object {
public:
    IMAAdError(int code, std::optional<std::string> message) : code_(code), message_(std::move(message)) {}
    int code() const { return code_; }
    const std::optional<std::string>& message() const { return message_; }
    std::string className() const override { return "IMAAdError"; }

private:
    int code_;
    std::optional<std::string> message_;
};

class IMAAdLoadingErrorData : public Object {
public:
    IMAAdLoadingErrorData(std::shared_ptr<IMAAdError> adError, Value userContext = {})
        : adError_(std::move(adError)), userContext_(std::move(userContext)) {}
    const std::shared_ptr<IMAAdError>& adError() const { return adError_; }
    const Value& userContext() const { return userContext_; }
    std::string className() const override { return "IMAAdLoadingErrorData"; }

private:
    std::shared_ptr<IMAAdError> adError_;
    Value userContext_;
};

// The playhead of the ad that is playing.
class IMAAdPlaybackInfo : public Object {
public:
    double currentMediaTime = 0;
    double totalMediaTime = 0;
    double bufferProgress = 0;
    bool isPlaying = false;
    std::string className() const override { return "IMAAdPlaybackInfo"; }
};

// One ad break of a stitched stream, in stream seconds.
class IMACuepoint : public Object {
public:
    IMACuepoint(double startTime, double endTime, bool played = false)
        : startTime_(startTime), endTime_(endTime), played_(played) {}
    double startTime() const { return startTime_; }
    double endTime() const { return endTime_; }
    bool isPlayed() const { return played_; }
    void setPlayed(bool played) { played_ = played; }
    std::string className() const override { return "IMACuepoint"; }

private:
    double startTime_;
    double endTime_;
    bool played_;
};

// What a loader hands over once ads (or a stream) are loaded.
class IMAAdsLoadedData : public Object {
public:
    IMAAdsLoadedData(std::shared_ptr<IMAAdsManager> adsManager, std::shared_ptr<IMAStreamManager> streamManager,
                     Value userContext = {})
        : adsManager_(std::move(adsManager)),
          streamManager_(std::move(streamManager)),
          userContext_(std::move(userContext)) {}
    const std::shared_ptr<IMAAdsManager>& adsManager() const { return adsManager_; }
    const std::shared_ptr<IMAStreamManager>& streamManager() const { return streamManager_; }
    const Value& userContext() const { return userContext_; }
    std::string className() const override { return "IMAAdsLoadedData"; }

private:
    std::shared_ptr<IMAAdsManager> adsManager_;
    std::shared_ptr<IMAStreamManager> streamManager_;
    Value userContext_;
};

// --- Delegates of the kit's objects ---

// "IMAAdsLoaderDelegate".
class IMAAdsLoaderDelegate {
public:
    virtual ~IMAAdsLoaderDelegate() = default;
    // adsLoader:adsLoadedWithData:
    virtual void adsLoadedWithData(IMAAdsLoader& loader, const std::shared_ptr<IMAAdsLoadedData>& data) = 0;
    // adsLoader:failedWithErrorData:
    virtual void failedWithErrorData(IMAAdsLoader& loader, const std::shared_ptr<IMAAdLoadingErrorData>& data) = 0;
};

// "IMAAdsManagerDelegate".
class IMAAdsManagerDelegate {
public:
    virtual ~IMAAdsManagerDelegate() = default;
    // adsManager:didReceiveAdEvent:
    virtual void didReceiveAdEvent(IMAAdsManager& manager, const std::shared_ptr<IMAAdEvent>& event) = 0;
    // adsManager:didReceiveAdError:
    virtual void didReceiveAdError(IMAAdsManager& manager, const std::shared_ptr<IMAAdError>& error) = 0;
    // adsManagerDidRequestContentPause:
    virtual void adsManagerDidRequestContentPause(IMAAdsManager& manager) = 0;
    // adsManagerDidRequestContentResume:
    virtual void adsManagerDidRequestContentResume(IMAAdsManager& manager) = 0;
    // adsManager:adDidProgressToTime:totalTime:
    virtual void adDidProgressToTime(IMAAdsManager& manager, double mediaTime, double totalTime) {}
    // adsManagerAdPlaybackReady:
    virtual void adsManagerAdPlaybackReady(IMAAdsManager& manager) {}
    // adsManagerAdDidStartBuffering:
    virtual void adsManagerAdDidStartBuffering(IMAAdsManager& manager) {}
    // adsManager:adDidBufferToMediaTime:
    virtual void adDidBufferToMediaTime(IMAAdsManager& manager, double mediaTime) {}
};

// "IMAStreamManagerDelegate".
class IMAStreamManagerDelegate {
public:
    virtual ~IMAStreamManagerDelegate() = default;
    // streamManager:didReceiveAdEvent:
    virtual void didReceiveAdEvent(IMAStreamManager& manager, const std::shared_ptr<IMAAdEvent>& event) = 0;
    // streamManager:didReceiveAdError:
    virtual void didReceiveAdError(IMAStreamManager& manager, const std::shared_ptr<IMAAdError>& error) = 0;
    // streamManager:adDidProgressToTime:adDuration:adPosition:totalAds:adBreakDuration:
    virtual void adDidProgressToTime(IMAStreamManager& manager, double time, double adDuration, int adPosition,
                                     int totalAds, double adBreakDuration) {}
};

// "IMAVideoDisplayDelegate": what a video display reports to the kit.
class IMAVideoDisplayDelegate {
public:
    virtual ~IMAVideoDisplayDelegate() = default;
    // videoDisplay:didProgressWithMediaTime:totalTime:
    virtual void didProgressWithMediaTime(IMAVideoDisplay& display, double mediaTime, double totalTime) {}
    // videoDisplay:didReceiveTimedMetadata: (key to value)
    virtual void didReceiveTimedMetadata(IMAVideoDisplay& display, const Value& metadata) {}
    virtual void videoDisplayDidLoad(IMAVideoDisplay& display) {}
    virtual void videoDisplayDidStartPlayback(IMAVideoDisplay& display) {}
    virtual void videoDisplayDidPause(IMAVideoDisplay& display) {}
    virtual void videoDisplayDidResume(IMAVideoDisplay& display) {}
    virtual void videoDisplayDidComplete(IMAVideoDisplay& display) {}
    // videoDisplay:didReceiveError:
    virtual void didReceiveError(IMAVideoDisplay& display, const ObjectPtr& error) {}
};

// "IMAVideoDisplay": a player the stream manager drives (the framework's
// display passes it on to its own player).
class IMAVideoDisplay {
public:
    virtual ~IMAVideoDisplay() = default;
    virtual std::shared_ptr<IMAVideoDisplayDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<IMAVideoDisplayDelegate> delegate) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // loadStream:withSubtitles: (subtitle descriptions)
    virtual void loadStream(const Value& streamURL, const Value& subtitles) = 0;
    // loadURL:withSubtitles: (subtitle dictionaries)
    virtual void loadURL(const Value& streamURL, const Value& subtitles) = 0;
    // load:
    virtual void load(const Value& streamURL) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void reset() = 0;
    virtual void seekStreamToTime(double time) {}
    virtual double currentMediaTime() const = 0;
    virtual double totalMediaTime() const = 0;
    virtual double bufferedMediaTime() const = 0;
    virtual bool isPlaying() const = 0;
};

// --- The kit's own objects ---

class IMAAdsLoader : public Object {
public:
    virtual std::shared_ptr<IMASettings> settings() const = 0;
    virtual std::shared_ptr<IMAAdsLoaderDelegate> delegate() const = 0;
    // The last delegate set gets every later answer; an empty one silences them.
    virtual void setDelegate(std::weak_ptr<IMAAdsLoaderDelegate> delegate) = 0;
    // Answers later, on the main thread, with adsLoadedWithData or failedWithErrorData.
    virtual void requestAdsWithRequest(std::shared_ptr<IMAAdsRequest> request) = 0;
    // The same for a stitched stream; the loaded data carries a stream manager.
    virtual void requestStreamWithRequest(std::shared_ptr<IMAStreamRequest> request) = 0;
    // The content has played to its end (so a post-roll may play).
    virtual void contentComplete() = 0;
    std::string className() const override { return "IMAAdsLoader"; }
};

class IMAAdsManager : public Object {
public:
    virtual std::shared_ptr<IMAAdsManagerDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<IMAAdsManagerDelegate> delegate) = 0;
    virtual void initializeWithAdsRenderingSettings(std::shared_ptr<IMAAdsRenderingSettings> settings) = 0;
    // Begins the ad schedule.
    virtual void start() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void skip() {}
    virtual void destroy() = 0;
    // Ad break times in content seconds, -1 for the post-roll; none when unknown.
    virtual Value adCuePoints() const = 0;
    // The playing ad's playhead; nullptr when none.
    virtual std::shared_ptr<IMAAdPlaybackInfo> adPlaybackInfo() const = 0;
    std::string className() const override { return "IMAAdsManager"; }
};

class IMAStreamManager : public Object {
public:
    virtual std::shared_ptr<IMAStreamManagerDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<IMAStreamManagerDelegate> delegate) = 0;
    virtual void initializeWithAdsRenderingSettings(std::shared_ptr<IMAAdsRenderingSettings> settings) = 0;
    virtual void destroy() = 0;
    virtual std::string streamId() const = 0;
    // The stream's ad breaks, in stream order (empty until known).
    virtual std::vector<std::shared_ptr<IMACuepoint>> cuepoints() const = 0;
    // Conversions between stream time (ads included) and content time.
    virtual double contentTimeForStreamTime(double streamTime) const = 0;
    virtual double streamTimeForContentTime(double contentTime) const = 0;
    // The last ad break that starts before the stream time; nullptr when none.
    virtual std::shared_ptr<IMACuepoint> previousCuepointForStreamTime(double streamTime) const = 0;
    std::string className() const override { return "IMAStreamManager"; }
};

// The kit as a whole, present or not.
class IMAKit {
public:
    virtual ~IMAKit() = default;

    // The installed kit; nullptr while the kit is absent.
    static std::shared_ptr<IMAKit> installed();
    // nullptr removes it. Tests start without a kit.
    static void install(std::shared_ptr<IMAKit> kit);

    // Whether the kit defines an interface or class of that name
    // ("IMAContentPlayhead", "IMAAdView", ...): the run-time lookup by name.
    virtual bool hasInterfaceNamed(std::string_view name) const = 0;
    virtual bool hasClassNamed(std::string_view name) const = 0;
    // initWithSettings: of the kit's loader.
    virtual std::shared_ptr<IMAAdsLoader> makeAdsLoader(std::shared_ptr<IMASettings> settings) = 0;
};

}  // namespace platform
