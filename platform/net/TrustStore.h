#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"

namespace platform {

// Certificates that HTTPS requests trust besides the system's authorities,
// as a root certificate installed on a device would be: verification of the
// peer and of the host name stays on for every request. Tests use it to
// trust a loopback server's own certificate; nothing in the program does.
class TrustStore {
public:
    // Adds one or more PEM certificates. False (and *error) when the text holds none.
    static bool addCertificatesPEM(std::string_view pem, ErrorPtr* error = nullptr);
    static void removeAddedCertificates();
    // The system's authorities followed by the added certificates, or null when none were added.
    static std::shared_ptr<const std::string> caBundle();
};

}  // namespace platform
