#include "QOLMVASTAd.h"

std::string QOLMVASTAd::description() const {
    return std::string("<QOLMVASTAd id=") + id_ + (wrapper_ ? " wrapper" : " inline") +
           " creatives=" + std::to_string(creatives_.size()) + ">";
}
