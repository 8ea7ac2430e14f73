#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {
class Bundle;
}

// Dictionaries from JSON files of the bundle and from JSON text. Anything
// that is not a JSON object at the top level gives none.
struct NSDictionary_ztri_Extended {
    // dictionaryFromJsonFile: the resource "<name>.json" of the main bundle.
    static platform::Value dictionaryFromJsonFile(const std::string& name);
    // dictionaryFromJsonFile:withBundle: none when the resource is missing.
    static platform::Value dictionaryFromJsonFile(const std::string& name, const platform::Bundle& bundle);
    // dictionaryFromJsonString: none for an empty text.
    static platform::Value dictionaryFromJsonString(std::string_view text);
    // dictionaryFromJsonNSData: data (or none); also for malformed JSON, none.
    static platform::Value dictionaryFromJsonNSData(const platform::Value& data);
    // dictionaryByJsonStringValue: (on a dictionary) the text under the key parsed as a JSON object.
    static platform::Value dictionaryByJsonStringValue(const platform::Value& dictionary, const std::string& key);
};
