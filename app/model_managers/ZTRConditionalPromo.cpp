#include "model_managers/ZTRConditionalPromo.h"

#include "platform/foundation/Format.h"

std::string ZTRConditionalPromo::description() const {
    // The label and target are enough to tell two promos apart in a log.
    return platform::format("<ZTRConditionalPromo label: %@; target: %@>", label_,
                            targetUrl_ ? platform::Value(targetUrl_->absoluteString()) : platform::Value());
}
