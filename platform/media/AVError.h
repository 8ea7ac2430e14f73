#pragma once

#include <string>

#include "platform/foundation/Error.h"

namespace platform {

// The media engine's error domain and the codes it reports.
inline constexpr const char* AVFoundationErrorDomain = "AVFoundationErrorDomain";
inline constexpr long long AVErrorUnknown = -11800;
inline constexpr long long AVErrorMediaServicesWereReset = -11819;
inline constexpr long long AVErrorFileFormatNotRecognized = -11828;
inline constexpr long long AVErrorFileFailedToParse = -11829;
inline constexpr long long AVErrorOperationNotAllowed = -11862;

// userInfo key of the reason text (the platform's NSLocalizedFailureReason).
inline constexpr const char* kLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";

// An error of the engine's domain: the platform's sentence for the code as
// the description, the reason and, when given, the underlying error.
ErrorPtr makeAVError(long long code, const std::string& failureReason, ErrorPtr underlying = nullptr);

}  // namespace platform
