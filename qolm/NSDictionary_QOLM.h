#pragma once

#include "platform/foundation/Value.h"

// Readers of the media-platform operation's result dictionary; the receiver
// comes first. A receiver that is not a dictionary gives none.
struct NSDictionary_QOLM {
    // "ContentNode", when it is a dictionary.
    static platform::Value contentNode(const platform::Value& self);
    // "ContentVideoOptions", when it is a dictionary.
    static platform::Value contentVideoOptions(const platform::Value& self);
    // "ContentVO" inside "ContentVideoOptions", when both are dictionaries.
    static platform::Value contentVO(const platform::Value& self);
    // "Model", of any kind.
    static platform::Value modelObject(const platform::Value& self);
};
