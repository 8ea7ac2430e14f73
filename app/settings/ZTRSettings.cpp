#include "settings/ZTRSettings.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

namespace {

using Kind = platform::Value::Kind;

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Bool:
            return "a Boolean";
        case Kind::String:
            return "a string";
        case Kind::Dictionary:
            return "a dictionary";
        default:
            return "a value";
    }
}

std::string describePath(std::initializer_list<std::string_view> path) {
    std::string text;
    for (auto key : path) {
        if (!text.empty()) text += "/";
        text += "\"" + std::string(key) + "\"";
    }
    return text;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

const char* familyKey(int family) {
    static constexpr const char* kSettingsKeys[] = {"Main", "LiveStream", "BreakingNews"};
    return kSettingsKeys[family];
}

const char* familyTable(int family) {
    static constexpr const char* kTables[] = {"HostsMain", "HostsLiveStream", "HostsBreakingNews"};
    return kTables[family];
}

}  // namespace

std::shared_ptr<ZTRSettings> ZTRSettings::shared() {
    static platform::SharedInstance<ZTRSettings> instance;
    return instance.get();
}

void ZTRSettings::configurationError(const std::string& message) {
    // A program that stops must say why, even where a test or a tool has
    // taken over the log.
    platform::setLogSink({});
    ZTR_LOG(ERROR, "Fatal configuration error: %@", message);
    std::cerr.flush();
    std::fflush(stderr);
    std::_Exit(kConfigurationErrorExitStatus);
}

ZTRSettings::ZTRSettings() {
    if (auto path = platform::Bundle::main().pathForResource("Settings", "plist")) {
        platform::Value file = platform::plist::readFile(*path);
        if (file.isDictionary()) dictionary_ = file;
    }
    debug_ = std::make_shared<ZTRSettingsDebug>(required({"Environment", "HostsMain"}, Kind::Dictionary),
                                                required({"Environment", "HostsLiveStream"}, Kind::Dictionary),
                                                required({"Environment", "HostsBreakingNews"}, Kind::Dictionary));
    if (debug_->overrideEnabled()) return;
    // With the override off the internal settings screen always shows the file's choice.
    debug_->setSslEnabled(required({"Environment", "SSLEnabled"}, Kind::Bool).boolValue());
    debug_->setMainEnvironment(required({"Environment", "Main"}, Kind::String).string());
    debug_->setVideoStreamEnv(required({"Environment", "LiveStream"}, Kind::String).string());
    debug_->setBreakingNewsEnv(required({"Environment", "BreakingNews"}, Kind::String).string());
}

platform::Value ZTRSettings::required(std::initializer_list<std::string_view> path, Kind kind) const {
    if (!dictionary_.isDictionary())
        configurationError(
            "Settings.plist is missing from the bundle or is not a dictionary (needed: " + describePath(path) + ")");
    platform::Value current = dictionary_;
    std::string walked;
    for (auto key : path) {
        if (!current.isDictionary())
            configurationError("Settings.plist: " + walked + " is not a dictionary (needed: " + describePath(path) +
                               ")");
        current = current[key];
        walked += (walked.empty() ? "" : "/") + ("\"" + std::string(key) + "\"");
        if (current.isNone()) configurationError("Settings.plist has no key " + walked);
    }
    if (current.kind() != kind) configurationError("Settings.plist: " + walked + " is not " + kindName(kind));
    return current;
}

std::string ZTRSettings::environmentName(Family family) const {
    int index = static_cast<int>(family);
    if (debug_ && debug_->overrideEnabled()) {
        std::optional<std::string> name;
        const char* key = nullptr;
        switch (family) {
            case Family::Main:
                name = debug_->mainEnvironment();
                key = ZTRSettingsDebug::DefaultsKeyMainEnvironment;
                break;
            case Family::LiveStream:
                name = debug_->videoStreamEnv();
                key = ZTRSettingsDebug::DefaultsKeyVideoEnvironment;
                break;
            case Family::BreakingNews:
                name = debug_->breakingNewsEnv();
                key = ZTRSettingsDebug::DefaultsKeyBreakingEnvironment;
                break;
        }
        if (!name)
            configurationError(std::string("the environment override is on but the user default \"") + key +
                               "\" is missing");
        return *name;
    }
    return required({"Environment", familyKey(index)}, Kind::String).string();
}

std::string ZTRSettings::hostOf(Family family) const {
    int index = static_cast<int>(family);
    std::string name = environmentName(family);
    platform::Value table = required({"Environment", familyTable(index)}, Kind::Dictionary);
    platform::Value entry = table[name];
    std::string where = std::string("\"Environment\"/\"") + familyTable(index) + "\"";
    if (entry.isNone()) configurationError("environment \"" + name + "\" has no entry in " + where);
    if (!entry.isString())
        configurationError("the entry of environment \"" + name + "\" in " + where + " is not a string");
    return entry.string();
}

bool ZTRSettings::sslFlag() const {
    // With the override on only the environment names are required; an absent SSL choice reads as NO.
    if (debug_ && debug_->overrideEnabled()) return debug_->sslEnabled();
    return required({"Environment", "SSLEnabled"}, Kind::Bool).boolValue();
}

std::string ZTRSettings::scheme() const { return sslFlag() ? "https" : "http"; }

std::string ZTRSettings::host() const { return scheme() + "://" + hostOf(Family::Main); }

std::string ZTRSettings::hostWithSlug(std::string_view slug) const { return host() + std::string(slug); }

std::string ZTRSettings::liveStreamLink() const { return scheme() + "://" + hostOf(Family::LiveStream); }

std::string ZTRSettings::breakingNewsLink() const { return scheme() + "://" + hostOf(Family::BreakingNews); }

std::string ZTRSettings::serviceByType(ZTRService type) const {
    std::string base = host();
    return base + required({"Services", type.settingsKey()}, Kind::String).string();
}

platform::URL ZTRSettings::serviceAsUrlByType(ZTRService type) const {
    std::string text = serviceByType(type);
    auto url = platform::URL::parse(text);
    if (!url)
        configurationError(std::string("service \"") + type.settingsKey() + "\" gives \"" + text +
                           "\", which is not a URL");
    return *url;
}

std::string ZTRSettings::linkByType(ZTRLink type) const {
    std::string text = required({"Links", type.settingsKey()}, Kind::String).string();
    replaceAll(text, KeyToReplaceScheme(), scheme() + "://");
    // Resolved on every call, also for templates without the placeholder.
    std::string mainHost = hostOf(Family::Main);
    replaceAll(text, KeyToReplaceEnvHost(), mainHost);
    return text;
}

platform::URL ZTRSettings::linkAsUrlByType(ZTRLink type) const {
    std::string text = linkByType(type);
    auto url = platform::URL::parse(text);
    if (!url)
        configurationError(std::string("link \"") + type.settingsKey() + "\" gives \"" + text +
                           "\", which is not a URL");
    return *url;
}
