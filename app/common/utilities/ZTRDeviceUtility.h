#pragma once

#include <string>

// The device's model identifier, from which the feed queries take their
// device field.
class ZTRDeviceUtility {
public:
    // deviceName: the machine field of the system's identification (such as
    // "iPhone8,1"), as UTF-8 text. The device stand-in carries it: this
    // machine's own kernel would name a desktop processor.
    static std::string deviceName();
};
