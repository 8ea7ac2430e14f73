#include "QOLMPlatformResourceConfiguration.h"

#include <mutex>

#include "platform/foundation/Singleton.h"

namespace {

const qolm_kvc::Property<QOLMPlatformResourceConfiguration> kPlatformConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(QOLMPlatformResourceConfiguration, multiBitRateURLString, setMultiBitRateURLString),
    QOLM_KVC_PROPERTY(QOLMPlatformResourceConfiguration, pid, setPid),
    QOLM_KVC_PROPERTY(QOLMPlatformResourceConfiguration, overridenAdCallURLString, setOverridenAdCallURLString),
};

struct PlatformCallDefault {
    std::mutex mutex;
    std::optional<std::string> urlString;
};

PlatformCallDefault& platformCallDefault() {
    static PlatformCallDefault* call = [] {
        auto* made = new PlatformCallDefault;
        // Tests start from the shipped call.
        platform::registerSingletonReset([made] {
            std::lock_guard lock(made->mutex);
            made->urlString.reset();
        });
        return made;
    }();
    return *call;
}

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMPlatformResourceConfiguration, QOLMResourceConfiguration,
                   std::span<const qolm_kvc::Property<QOLMPlatformResourceConfiguration>>(kPlatformConfigurationProperties))

QOLMPlatformResourceConfiguration::QOLMPlatformResourceConfiguration()
    : multiBitRateURLString_(defaultPlatformCallURLString()) {}

std::string QOLMPlatformResourceConfiguration::defaultPlatformCallURLString() {
    std::lock_guard lock(platformCallDefault().mutex);
    return platformCallDefault().urlString.value_or(kQOLMDefaultPlatformCallURLString);
}

void QOLMPlatformResourceConfiguration::setDefaultPlatformCallURLString(std::optional<std::string> urlString) {
    std::lock_guard lock(platformCallDefault().mutex);
    platformCallDefault().urlString = std::move(urlString);
}
