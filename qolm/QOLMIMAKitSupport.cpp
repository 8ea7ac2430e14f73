#include "QOLMIMAKitSupport.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qolm_ima_kit {

QOLMPlatformResourceProviderPtr makeInnerPlatformProvider(const QOLMPlatformResourceConfiguration* configuration) {
    auto inner = std::make_shared<QOLMPlatformResourceConfiguration>();
    inner->setPid(configuration ? configuration->pid() : std::nullopt);
    inner->setMultiBitRateURLString(configuration ? configuration->multiBitRateURLString() : std::nullopt);
    inner->setOverridenAdCallURLString(configuration ? configuration->overridenAdCallURLString() : std::nullopt);
    return QOLMPlatformResourceProvider::create(inner);
}

std::shared_ptr<platform::IMAAdsLoader> makeOwnAdsLoader(const std::optional<std::string>& ppid) {
    auto settings = std::make_shared<platform::IMASettings>();
    settings->setPpid(ppid);
    settings->setLanguage("en");
    auto kit = platform::IMAKit::installed();
    return kit ? kit->makeAdsLoader(settings) : nullptr;
}

void releaseLoaderDelegate(platform::IMAAdsLoader& loader, const platform::IMAAdsLoaderDelegate* owner) {
    auto current = loader.delegate();
    if (!current || current.get() == owner) loader.setDelegate({});
}

QOLMAdModelPtr adModelFromAd(const platform::IMAAd& ad) {
    auto model = std::make_shared<QOLMAdModel>();
    model->setAdID(ad.adId);
    model->setAdTitle(ad.adTitle);
    model->setAdDescription(ad.adDescription);
    model->setAdDuration(ad.duration);
    model->setAdWidth(ad.width);
    model->setAdHeight(ad.height);
    model->setAdIsLinear(ad.isLinear);
    model->setAdIsSkippable(ad.isSkippable);
    if (ad.adPodInfo) {
        model->setTotalAdsInPod(ad.adPodInfo->totalAds);
        model->setAdPositionInPod(ad.adPodInfo->adPosition);
        model->setPodIndex(ad.adPodInfo->podIndex);
        model->setAdTimeOffset(ad.adPodInfo->timeOffset);
    }
    return model;
}

std::shared_ptr<platform::IMAAdsRenderingSettings> makeRenderingSettings(
    bool showAdCountdown, std::int64_t preferredAdBitrate, std::weak_ptr<platform::IMAWebOpenerDelegate> webOpener,
    std::weak_ptr<platform::UIViewController> presentingController) {
    auto settings = std::make_shared<platform::IMAAdsRenderingSettings>();
    if (!showAdCountdown)
        settings->setUiElements(std::vector<int>{static_cast<int>(platform::IMAUiElementType::adAttribution)});
    if (preferredAdBitrate >= 1) {
        // The kit takes a 32-bit bitrate: a wider preference is held to its range.
        std::int64_t bitrate = std::min<std::int64_t>(preferredAdBitrate, std::numeric_limits<std::int32_t>::max());
        settings->setBitrate(static_cast<int>(bitrate));
    }
    settings->setWebOpenerDelegate(std::move(webOpener));
    settings->setWebOpenerPresentingController(std::move(presentingController));
    return settings;
}

}  // namespace qolm_ima_kit
