#include "QOLMTrackingSettings.h"

#include <mutex>

namespace {

std::mutex& qolmTrackingSettingsMutex() {
    static std::mutex mutex;
    return mutex;
}

QOLMTrackingSettings::Resolver& qolmTrackingSettingsResolver() {
    static QOLMTrackingSettings::Resolver resolver;
    return resolver;
}

}  // namespace

void QOLMTrackingSettings::setResolver(Resolver resolver) {
    std::lock_guard lock(qolmTrackingSettingsMutex());
    qolmTrackingSettingsResolver() = std::move(resolver);
}

std::optional<std::string> QOLMTrackingSettings::value(const std::string& name) {
    Resolver resolver;
    {
        std::lock_guard lock(qolmTrackingSettingsMutex());
        resolver = qolmTrackingSettingsResolver();
    }
    if (!resolver) return std::nullopt;
    auto answer = resolver(name);
    if (answer && answer->empty()) return std::nullopt;
    return answer;
}
