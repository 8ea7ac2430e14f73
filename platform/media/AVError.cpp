#include "platform/media/AVError.h"

namespace platform {

namespace {

std::string descriptionFor(long long code) {
    switch (code) {
        case AVErrorFileFormatNotRecognized:
        case AVErrorFileFailedToParse: return "Cannot Open";
        case AVErrorMediaServicesWereReset: return "Operation Interrupted";
        case AVErrorOperationNotAllowed: return "Operation Not Allowed";
        default: return "The operation could not be completed";
    }
}

}  // namespace

ErrorPtr makeAVError(long long code, const std::string& failureReason, ErrorPtr underlying) {
    Value info = Value::dictionary();
    if (!failureReason.empty()) info.set(kLocalizedFailureReasonErrorKey, failureReason);
    if (underlying) info.set(kUnderlyingErrorKey, Value(underlying));
    return makeError(AVFoundationErrorDomain, code, descriptionFor(code), info);
}

}  // namespace platform
