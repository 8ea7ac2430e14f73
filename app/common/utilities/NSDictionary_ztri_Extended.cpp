#include "common/utilities/NSDictionary_ztri_Extended.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"

using platform::Value;

namespace {

Value objectFromJSON(std::string_view bytes) {
    Value parsed = platform::json::parse(bytes);
    return parsed.isDictionary() ? parsed : Value();
}

}  // namespace

Value NSDictionary_ztri_Extended::dictionaryFromJsonFile(const std::string& name) {
    return dictionaryFromJsonFile(name, platform::Bundle::main());
}

Value NSDictionary_ztri_Extended::dictionaryFromJsonFile(const std::string& name, const platform::Bundle& bundle) {
    auto path = bundle.pathForResource(name, "json");
    if (!path) return {};
    auto bytes = platform::files::read(*path);
    if (!bytes) return {};
    return dictionaryFromJsonNSData(Value::data(std::move(*bytes)));
}

Value NSDictionary_ztri_Extended::dictionaryFromJsonString(std::string_view text) {
    if (text.empty()) return {};
    return dictionaryFromJsonNSData(Value::data(std::string(text)));
}

Value NSDictionary_ztri_Extended::dictionaryFromJsonNSData(const Value& data) {
    if (!data.isData()) return {};
    return objectFromJSON(data.dataBytes());
}

Value NSDictionary_ztri_Extended::dictionaryByJsonStringValue(const Value& dictionary, const std::string& key) {
    if (!dictionary.isDictionary()) return {};
    Value stored = dictionary[key];
    const std::string* text = stored.asString();
    if (!text || text->empty()) return {};
    return objectFromJSON(*text);
}
