#include "settings/ZTRSettingsDebug.h"

ZTRSettingsDebug::ZTRSettingsDebug(platform::Value mainEnvs, platform::Value videoStreamEnvs,
                                   platform::Value breakingNewsEnvs)
    : defaults_(platform::UserDefaults::standard()),
      overrideEnabled_(defaults_->boolForKey(DefaultsKeyOverrideSettings)),
      allMainEnvs_(std::move(mainEnvs)),
      allVideoStreamEnvs_(std::move(videoStreamEnvs)),
      allBreakingNewsEnvs_(std::move(breakingNewsEnvs)) {}

void ZTRSettingsDebug::changeOverrideWithEnabled(bool enabled) {
    // Not synchronised: the flag only matters at the next launch.
    defaults_->setBool(enabled, DefaultsKeyOverrideSettings);
}

bool ZTRSettingsDebug::sslEnabled() const { return defaults_->boolForKey(DefaultsKeySSLEnabled); }

void ZTRSettingsDebug::setSslEnabled(bool enabled) {
    defaults_->setBool(enabled, DefaultsKeySSLEnabled);
    defaults_->synchronize();
}

std::optional<std::string> ZTRSettingsDebug::mainEnvironment() const {
    return storedString(DefaultsKeyMainEnvironment);
}
void ZTRSettingsDebug::setMainEnvironment(const std::string& name) { storeString(DefaultsKeyMainEnvironment, name); }

std::optional<std::string> ZTRSettingsDebug::videoStreamEnv() const {
    return storedString(DefaultsKeyVideoEnvironment);
}
void ZTRSettingsDebug::setVideoStreamEnv(const std::string& name) { storeString(DefaultsKeyVideoEnvironment, name); }

std::optional<std::string> ZTRSettingsDebug::breakingNewsEnv() const {
    return storedString(DefaultsKeyBreakingEnvironment);
}
void ZTRSettingsDebug::setBreakingNewsEnv(const std::string& name) {
    storeString(DefaultsKeyBreakingEnvironment, name);
}

std::optional<std::string> ZTRSettingsDebug::storedString(const char* key) const {
    platform::Value value = defaults_->stringForKey(key);
    if (!value.isString()) return std::nullopt;
    return value.string();
}

void ZTRSettingsDebug::storeString(const char* key, const std::string& value) {
    defaults_->setObject(platform::Value(value), key);
    defaults_->synchronize();
}
