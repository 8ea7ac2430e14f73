#include "settings/ZTRTrackingSettings.h"

#include <optional>
#include <string>

#include "QOLMTrackingSettings.h"
#include "settings/ZTRSettings.h"

namespace {

std::optional<std::string> ztrTrackingSettingValue(const std::string& name) {
    auto settings = ZTRSettings::shared();
    if (name == QOLMTrackingSettings::kDWHostURL) return settings->linkByType(ZTRLink::levtDefaultHostUrl);
    if (name == QOLMTrackingSettings::kDWBeaconURL) return settings->linkByType(ZTRLink::levtDefaultBeaconUrl);
    if (name == QOLMTrackingSettings::kHeartbeatTrackingServer)
        return settings->linkByType(ZTRLink::qolmHeartbeatAnalyticsDefaultTrackingServer);
    const platform::Value& value = settings->dictionary()["VideoTracking"][name];
    if (!value.isString()) return std::nullopt;
    return value.stringValue();
}

}  // namespace

void ZTRTrackingSettings::install() { QOLMTrackingSettings::setResolver(ztrTrackingSettingValue); }
