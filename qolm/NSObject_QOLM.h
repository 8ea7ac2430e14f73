#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// Generic object operations of the framework, over key-value coding
// (QOLMKeyValueCoding); the receiver comes first.
struct NSObject_QOLM {
    // "<ClassName> :" and a line break, then "[name: value]" and a line break
    // for each property the receiver's own class declares, in declaration
    // order, leaving out properties whose value is none. An object without
    // key-value coding gives the first line only.
    static std::string QOLM_autoPropertyDescription(const platform::Object& self);
    // Adds the object to the array under the key path (a property name,
    // continued by "." into dictionaries or further coded objects), storing a
    // new array there first when the value is not an array. Nothing when the
    // object or the key path is missing.
    static void QOLM_addObject(platform::Object& self, const platform::Value& object,
                               const std::optional<std::string>& keyPath);
    // valueForKeyPath: and setValue:forKeyPath: over coded objects and dictionaries.
    static platform::Value valueForKeyPath(const platform::Object& self, std::string_view keyPath);
    static void setValueForKeyPath(platform::Object& self, std::string_view keyPath, const platform::Value& value);
};
