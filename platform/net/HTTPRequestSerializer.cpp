#include "platform/net/HTTPRequestSerializer.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"

namespace platform {
namespace {

std::string escape(std::string_view text) { return percentEncode(text, "/?"); }

struct QueryPair {
    std::string key;
    std::string value;
    bool bare = false;  // null: the key alone
};

void appendPairs(std::vector<QueryPair>& out, const std::string& key, const Value& value) {
    if (value.isDictionary()) {
        std::vector<std::pair<std::string, Value>> entries(value.dictRef().begin(), value.dictRef().end());
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [subKey, subValue] : entries)
            appendPairs(out, key.empty() ? subKey : key + "[" + subKey + "]", subValue);
        return;
    }
    if (value.isArray()) {
        for (const auto& item : value.arrayRef()) appendPairs(out, key + "[]", item);
        return;
    }
    if (value.isNone()) return;
    if (value.isNull()) {
        out.push_back({key, "", true});
        return;
    }
    std::string text;
    if (value.isBool())
        text = value.boolValue() ? "1" : "0";
    else if (value.isString() || value.isInteger() || value.isDouble())
        text = value.stringValue();
    else if (value.isData())
        text = value.dataBytes();
    else
        text = value.description();
    out.push_back({key, std::move(text), false});
}

bool isClean(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

HTTPRequestSerializer::HTTPRequestSerializer() {
    headers_.set("Accept-Language", "en-US;q=1");
    headers_.set("User-Agent", defaultUserAgent());
}

std::string HTTPRequestSerializer::defaultUserAgent() {
    Value version = Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (!version.isString() || version.string().empty() || !isClean(version.string())) return "ZTRNews";
    return "ZTRNews/" + version.string() + " (Linux)";
}

void HTTPRequestSerializer::setValue(std::optional<std::string> value, std::string_view field) {
    if (value)
        headers_.set(field, std::move(*value));
    else
        headers_.remove(field);
}

std::string HTTPRequestSerializer::queryStringFromParameters(const Value& parameters) {
    if (!parameters.isDictionary()) return "";
    std::vector<QueryPair> pairs;
    appendPairs(pairs, "", parameters);
    std::string query;
    for (const auto& pair : pairs) {
        if (!query.empty()) query += '&';
        query += escape(pair.key);
        if (!pair.bare) query += "=" + escape(pair.value);
    }
    return query;
}

void HTTPRequestSerializer::applyDefaults(HTTPRequest& request) const {
    for (const auto& [name, value] : headers_)
        if (!request.headers.contains(name)) request.headers.add(name, value);
    if (request.maximumBodyBytes == 0) request.maximumBodyBytes = maximumBodyBytes_;
}

HTTPRequest HTTPRequestSerializer::requestWithMethod(const std::string& method, const std::string& urlText,
                                                     const Value& parameters) const {
    HTTPRequest request(urlText, method);
    request.timeoutInterval = timeoutInterval_;
    request.cachePolicy = cachePolicy_;
    request.shouldHandleCookies = shouldHandleCookies_;
    applyDefaults(request);
    if (!parameters.isDictionary()) return request;
    std::string query = queryStringFromParameters(parameters);
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        if (!query.empty()) {
            auto hash = request.url.find('#');
            std::string fragment = hash == std::string::npos ? "" : request.url.substr(hash);
            std::string base = request.url.substr(0, hash);
            request.url = base + (base.find('?') == std::string::npos ? "?" : "&") + query + fragment;
        }
    } else {
        if (!request.headers.contains("Content-Type"))
            request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = query;
    }
    return request;
}

}  // namespace platform
