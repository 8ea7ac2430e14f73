#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// Payload parsers of the ztri kit: a push payload or a URL into an alert
// text and a slug.
class ztriStringParserBase : public platform::Object {
public:
    // NO for none; otherwise alert = payload "aps" → "alert" when "aps" is a
    // dictionary (left as it was otherwise), slug = payload "slug"; YES.
    virtual bool parseWithDictionary(const platform::Value& payload);
    // NO here, changing nothing.
    virtual bool parseWithURL(const platform::Value& url);

    platform::Value alert;
    platform::Value slug;
    // No parser fills it.
    platform::Value userInfo = platform::Value::dictionary();

    std::string className() const override { return "ztriStringParserBase"; }
};

class ztriPushNotiParser : public ztriStringParserBase {
public:
    // The base parse, then label = "label" and typeName = "typeName".
    bool parseWithDictionary(const platform::Value& payload) override;

    platform::Value label;
    platform::Value typeName;

    std::string className() const override { return "ztriPushNotiParser"; }
};

class ztriDeepLinkParser : public ztriStringParserBase {
public:
    // A URL or a path text: slug = its last path component; YES.
    bool parseWithURL(const platform::Value& url) override;

    std::string className() const override { return "ztriDeepLinkParser"; }
};

class ztriParserFactory {
public:
    static constexpr const char* kDataTypeKey = "ZTRNews-dataTypeKey";
    static constexpr const char* kUrlValueKey = "ZTRNews-urlValueKey";
    static constexpr long long kDataTypeDeepLink = 1;
    static constexpr long long kDataTypePush = 2;

    // By "ZTRNews-dataTypeKey": 2 a push parser over the whole dictionary, 1
    // a deep-link parser over "ZTRNews-urlValueKey"; anything else nullptr.
    // The parser is answered whatever its parse said.
    static std::shared_ptr<ztriStringParserBase> parserByDictionary(const platform::Value& dictionary);
};
