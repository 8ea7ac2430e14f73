#include "UIDevice_QOLM.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "NSString_QOLM.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIDevice.h"

std::string UIDevice_QOLM::QOLM_deviceTypeString() {
    return platform::UIDevice::currentDevice()->isPad() ? "iPad" : "iPhone";
}

std::optional<std::string> UIDevice_QOLM::MACAddress() {
    // The diagnostics go to the log: standard output is the terminal
    // program's screen.
    static const char* kInterface = "en0";
    if (if_nametoindex(kInterface) == 0) {
        platform::writeLogLine("Error: if_nametoindex error");
        return std::nullopt;
    }
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        platform::writeLogLine("Error: sysctl, take 1");
        return std::nullopt;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, kInterface, IFNAMSIZ - 1);
    int rc = ::ioctl(fd, SIOCGIFHWADDR, &request);
    ::close(fd);
    if (rc != 0) {
        platform::writeLogLine("Error: sysctl, take 2");
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return std::string(text);
}

std::string UIDevice_QOLM::QOLM_uniqueDeviceIdentifier() {
    // Hosts without an "en0" interface hash the bundle identifier alone.
    std::string address = MACAddress().value_or("");
    return *NSString_QOLM::QOLM_md5HashFromString(address + platform::Bundle::main().bundleIdentifier());
}

std::optional<std::string> UIDevice_QOLM::QOLM_uniqueGlobalDeviceIdentifier() {
    return NSString_QOLM::QOLM_md5HashFromString(MACAddress());
}
