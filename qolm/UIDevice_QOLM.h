#pragma once

#include <optional>
#include <string>

// Device facts of the framework.
struct UIDevice_QOLM {
    // "iPad" on a pad, else "iPhone".
    static std::string QOLM_deviceTypeString();
    // The hardware address of the interface "en0" as "%02X:%02X:..." (six
    // bytes), or none when there is no such interface or it cannot be read.
    static std::optional<std::string> MACAddress();
    // MD5 of the hardware address text followed by the bundle identifier;
    // without an address, of the bundle identifier alone.
    static std::string QOLM_uniqueDeviceIdentifier();
    // MD5 of the hardware address text; none without an address.
    static std::optional<std::string> QOLM_uniqueGlobalDeviceIdentifier();
};
