#include "QOLMConfigOperation.h"

#include <mutex>

#include "QOLMConfigParser.h"
#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMQOLConfig.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPSession.h"
#include "platform/xml/XMLParser.h"

namespace {

constexpr const char* kDefaultPlayerConfigurationHost = "player.ztrnews.example";
constexpr const char* kDefaultGenericConfigurationHost = "config.ztrnews.example";

struct Hosts {
    std::mutex mutex;
    std::string player = kDefaultPlayerConfigurationHost;
    std::string generic = kDefaultGenericConfigurationHost;
};

Hosts& hosts() {
    static Hosts* h = [] {
        auto* made = new Hosts;
        // Tests start from the built-in hosts.
        platform::registerSingletonReset([made] {
            std::lock_guard lock(made->mutex);
            made->player = kDefaultPlayerConfigurationHost;
            made->generic = kDefaultGenericConfigurationHost;
        });
        return made;
    }();
    return *h;
}

// Length of the UTF-8 sequence starting with `lead` when the bytes after it
// are its continuation bytes; 0 when the sequence is not well formed.
std::size_t configSequenceLength(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    if (c < 0x80) return 1;
    std::size_t n;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return n;
}

// Characters as the platform's strings count them: UTF-16 units.
std::size_t configUTF16Length(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = std::max<std::size_t>(configSequenceLength(s, i), 1);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// Byte offset after the first `units` UTF-16 units (a character is never split).
std::size_t configOffsetAfterUnits(std::string_view s, std::size_t units) {
    std::size_t i = 0;
    while (i < s.size() && units > 0) {
        std::size_t n = std::max<std::size_t>(configSequenceLength(s, i), 1);
        std::size_t u = n == 4 ? 2 : 1;
        units = units > u ? units - u : 0;
        i += n;
    }
    return i;
}

bool configEndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

platform::Value splitAtSemicolons(const std::string& text) {
    platform::Value parts = platform::Value::array();
    std::size_t start = 0;
    while (true) {
        std::size_t semicolon = text.find(';', start);
        parts.push(text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    return parts;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

std::string QOLMConfigOperation::playerConfigurationHost() {
    std::lock_guard lock(hosts().mutex);
    return hosts().player;
}

void QOLMConfigOperation::setPlayerConfigurationHost(std::string host) {
    std::lock_guard lock(hosts().mutex);
    hosts().player = std::move(host);
}

std::string QOLMConfigOperation::genericConfigurationHost() {
    std::lock_guard lock(hosts().mutex);
    return hosts().generic;
}

void QOLMConfigOperation::setGenericConfigurationHost(std::string host) {
    std::lock_guard lock(hosts().mutex);
    hosts().generic = std::move(host);
}

std::vector<std::string> QOLMConfigOperation::configurationURLStrings() const {
    std::vector<std::string> urls;
    if (network_ && *network_ == "mib") {
        std::string base = "https://" + playerConfigurationHost() + "/brume/player/chromeless/qol/";
        urls.push_back(base + "mib.xml");
        if (partner_ && !partner_->empty()) urls.push_back(base + *partner_ + "/" + *partner_ + ".xml");
    } else {
        urls.push_back("https://" + genericConfigurationHost() + "/config/qol.xml");
    }
    urls.push_back(userQOLCURLString_);
    return urls;
}

std::optional<std::string> QOLMConfigOperation::unwrapJSONP(const std::string& body) {
    if (configUTF16Length(body) < kJSONPHeadLength + kJSONPTailLength) return std::nullopt;
    std::size_t begin = configOffsetAfterUnits(body, kJSONPHeadLength);
    std::size_t keep = configUTF16Length(std::string_view(body).substr(begin)) - kJSONPTailLength;
    std::string_view inner = std::string_view(body).substr(begin);
    inner = inner.substr(0, configOffsetAfterUnits(inner, keep));
    std::string xml;
    xml.reserve(inner.size());
    for (char c : inner)
        if (c != '\\') xml += c;  // every backslash goes; nothing else is unescaped
    return xml;
}

std::optional<std::string> QOLMConfigOperation::readDocument(const std::string& urlString, platform::ErrorPtr& error) {
    platform::HTTPSession session;
    platform::HTTPRequest request(urlString);
    request.maximumBodyBytes = platform::HTTPBodyLimits::kFeed;
    platform::HTTPResult result = session.fetchSynchronously(std::move(request));
    if (result.error) {
        error = result.error;
        return std::nullopt;
    }
    // The body is read whatever the status: an error page that is no
    // configuration fails to parse, and is reported as such.
    if (!platform::strings::isValidUTF8(result.data)) {
        error = platform::makeError("NSCocoaErrorDomain", 261,
                                    "The file couldn\xE2\x80\x99t be opened using text encoding Unicode (UTF-8).");
        return std::nullopt;
    }
    return std::move(result.data);
}

void QOLMConfigOperation::main() {
    for (const std::string& urlString : configurationURLStrings()) {
        if (isCancelled()) break;
        platform::ErrorPtr readError;
        std::optional<std::string> document = readDocument(urlString, readError);
        if (!document) {
            reportErrorWithCode(rawValue(QOLMErrorEvent::configFeed),
                                platform::format("Config URL (%@)\nError %@", urlString,
                                                 readError ? readError->localizedDescription() : std::string()));
            continue;
        }
        if (configEndsWith(urlString, ".js")) {
            std::optional<std::string> xml = unwrapJSONP(*document);
            if (!xml) {
                postParseError(platform::makeError(platform::kXMLParserErrorDomain,
                                                   platform::kXMLParserPrematureDocumentEndError,
                                                   "The configuration script is too short to hold a document."));
                continue;
            }
            document = std::move(xml);
        }
        auto parser = std::make_shared<QOLMConfigParser>();
        parser->setParserDelegate(std::dynamic_pointer_cast<QOLMConfigOperation>(shared_from_this()));
        parser->parseData(*document);
    }

    applyLocationCheck();
    if (isCancelled()) return;

    auto config =
        std::make_shared<QOLMQOLConfig>(configModules_.isDictionary() ? configModules_ : platform::Value::dictionary());
    platform::Value object(shared_from_this());
    platform::Value userInfo = platform::Value::dictionary({{kQOLMQOLCConfigurationDoneKey, platform::Value(config)}});
    platform::DispatchQueue::main()->async([object, userInfo] {
        platform::NotificationCenter::defaultCenter().post(kQOLMQOLCConfigurationDone, object, userInfo);
    });
}

void QOLMConfigOperation::didCompleteWithContentDictionary(QOLMXMLParser&, const platform::Value& content) {
    if (!content.isDictionary()) return;
    platform::Value modules = content.mutableCopy();
    if (!configModules_.isDictionary()) configModules_ = platform::Value::dictionary();

    platform::Value cms = modules["CMSDataDefault"];
    if (cms.isDictionary() && cms["MultipleAdsPos"].isString()) {
        platform::Value adjusted = cms.mutableCopy();
        adjusted.set("MultipleAdsPos", splitAtSemicolons(cms["MultipleAdsPos"].string()));
        modules.set("CMSDataDefault", adjusted);
    }
    for (const auto& [name, module] : modules.dictRef()) configModules_.set(name, module);
}

void QOLMConfigOperation::didAbortWithError(QOLMXMLParser&, const platform::ErrorPtr& error) { postParseError(error); }

void QOLMConfigOperation::postParseError(const platform::ErrorPtr& error) {
    platform::Value userInfo = platform::Value::dictionary({{kQOLMQOLCConfigurationErrorKey, platform::Value(error)}});
    platform::DispatchQueue::main()->async([userInfo] {
        platform::NotificationCenter::defaultCenter().post(kQOLMQOLCConfigurationError, platform::Value(), userInfo);
    });
}

void QOLMConfigOperation::applyLocationCheck() {
    if (!configModules_.isDictionary() || !partner_) return;
    platform::Value international = configModules_["InternationalAdTagOverride"];
    if (!international.isDictionary() || !international[kConfigParserKey_ModuleEnabled].boolValue()) return;
    platform::Value checkURL = international["LocationCheckURL"];
    if (!checkURL.isString() || configUTF16Length(checkURL.string()) < 5) return;

    platform::Value properties = configModules_["VideoSourceClassProperties"];
    if (!properties.isDictionary()) return;
    std::string url = checkURL.string();
    replaceAll(url, "PARTNER", *partner_);
    platform::Value adjusted = properties.mutableCopy();
    adjusted.set("LocationCheckURL", url);
    adjusted.set("partner", *partner_);
    configModules_.set("VideoSourceClassProperties", adjusted);
}
