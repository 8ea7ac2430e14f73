#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

// The environment override testers set on the internal settings screen,
// kept in the standard user defaults. While the override flag was on when
// ZTRSettings was created, the scheme and the environments come from here.
class ZTRSettingsDebug {
public:
    // The user-default keys, spelled as stored ("Setgings").
    static constexpr const char* DefaultsKeyOverrideSettings = "ZTRSetgingsDebug_UDKey_OverrideSettings";
    static constexpr const char* DefaultsKeySSLEnabled = "ZTRSetgingsDebug_UDKey_SSLEnabled";
    static constexpr const char* DefaultsKeyMainEnvironment = "ZTRSetgingsDebug_UDKey_MainEnvironment";
    static constexpr const char* DefaultsKeyVideoEnvironment = "ZTRSetgingsDebug_UDKey_VideoEnvironment";
    static constexpr const char* DefaultsKeyBreakingEnvironment = "ZTRSetgingsDebug_UDKey_BreakingEnvironment";

    // initWithMEnvs:vEnvs:bEnvs: the host tables of the main, live-stream and
    // breaking-news families. Reads the override flag once, here.
    ZTRSettingsDebug(platform::Value mainEnvs, platform::Value videoStreamEnvs, platform::Value breakingNewsEnvs);

    const std::shared_ptr<platform::UserDefaults>& defaults() const { return defaults_; }

    // The override flag as it was at creation.
    bool overrideEnabled() const { return overrideEnabled_; }
    void setOverrideEnabled(bool enabled) { overrideEnabled_ = enabled; }
    // Stores the flag for the next launch; this object's flag does not change.
    void changeOverrideWithEnabled(bool enabled);

    const platform::Value& allMainEnvs() const { return allMainEnvs_; }
    void setAllMainEnvs(platform::Value envs) { allMainEnvs_ = std::move(envs); }
    const platform::Value& allVideoStreamEnvs() const { return allVideoStreamEnvs_; }
    void setAllVideoStreamEnvs(platform::Value envs) { allVideoStreamEnvs_ = std::move(envs); }
    const platform::Value& allBreakingNewsEnvs() const { return allBreakingNewsEnvs_; }
    void setAllBreakingNewsEnvs(platform::Value envs) { allBreakingNewsEnvs_ = std::move(envs); }

    // Read from the user defaults on every access; setters store and synchronise.
    bool sslEnabled() const;  // NO when absent
    void setSslEnabled(bool enabled);
    // Nothing when absent; ZTRSettings treats that as a fatal configuration error.
    std::optional<std::string> mainEnvironment() const;
    void setMainEnvironment(const std::string& name);
    std::optional<std::string> videoStreamEnv() const;
    void setVideoStreamEnv(const std::string& name);
    std::optional<std::string> breakingNewsEnv() const;
    void setBreakingNewsEnv(const std::string& name);

private:
    std::optional<std::string> storedString(const char* key) const;
    void storeString(const char* key, const std::string& value);

    std::shared_ptr<platform::UserDefaults> defaults_;
    bool overrideEnabled_ = false;
    platform::Value allMainEnvs_;
    platform::Value allVideoStreamEnvs_;
    platform::Value allBreakingNewsEnvs_;
};
