#pragma once

#include <optional>

#include "platform/foundation/Value.h"

// The stored form of a caption style. The keyed archive holds plain values
// only, so colours and fonts travel as tagged dictionaries. Reading is
// strict: a style comes back only when it holds nothing but the three
// caption attributes with sound values, and reads as absent otherwise.
class QOLMCCStyleCoding {
public:
    static constexpr const char* kClassKey = "$class";

    // Nothing when the dictionary holds an object that cannot be stored.
    static std::optional<platform::Value> encode(const platform::Value& style);
    // None unless the stored form is a caption style.
    static platform::Value decode(const platform::Value& stored);
};
