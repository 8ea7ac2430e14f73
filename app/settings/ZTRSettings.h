#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRService.h"
#include "settings/ZTRSettingsDebug.h"

// The one configuration object: the bundle's "Settings.plist" turned into a
// scheme, hosts, service base URLs and links. Nothing is cached: every
// answer is resolved anew from the file and, when the environment override
// was on at creation, from the override user defaults.
//
// The settings file is part of the build and trusted; a missing or mistyped
// entry that an answer needs is a fatal configuration error: the log names
// the key (or environment) and the program stops.
class ZTRSettings {
public:
    // Exit status of a stopped program (EX_CONFIG).
    static constexpr int kConfigurationErrorExitStatus = 78;

    static std::shared_ptr<ZTRSettings> shared();
    static const char* KeyToReplaceScheme() { return "{scheme}"; }
    static const char* KeyToReplaceEnvHost() { return "{env_host}"; }

    // Creation: reads the file and the override flag; with the override off,
    // copies the file's SSL choice and environment names into the override defaults.
    ZTRSettings();

    std::string scheme() const;  // "https" or "http"
    std::string host() const;    // scheme + "://" + main host
    std::string hostWithSlug(std::string_view slug) const;
    std::string liveStreamLink() const;
    std::string breakingNewsLink() const;
    std::string serviceByType(ZTRService type) const;
    platform::URL serviceAsUrlByType(ZTRService type) const;
    std::string linkByType(ZTRLink type) const;
    platform::URL linkAsUrlByType(ZTRLink type) const;

    // The whole settings file; none when the file is missing or unreadable.
    const platform::Value& dictionary() const { return dictionary_; }
    void setDictionary(platform::Value dictionary) { dictionary_ = std::move(dictionary); }
    const std::shared_ptr<ZTRSettingsDebug>& debug() const { return debug_; }
    void setDebug(std::shared_ptr<ZTRSettingsDebug> debug) { debug_ = std::move(debug); }

    // Logs the error (also to standard error, whatever the log sink) and stops the program.
    [[noreturn]] static void configurationError(const std::string& message);

private:
    enum class Family { Main, LiveStream, BreakingNews };

    // The value at the key path of the file, which must exist and be of the kind.
    platform::Value required(std::initializer_list<std::string_view> path, platform::Value::Kind kind) const;
    std::string environmentName(Family family) const;
    std::string hostOf(Family family) const;
    bool sslFlag() const;

    platform::Value dictionary_;
    std::shared_ptr<ZTRSettingsDebug> debug_;
};
