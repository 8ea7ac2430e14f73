#include "QOLMVASTMediaFile.h"

std::string QOLMVASTMediaFile::description() const {
    return "<QOLMVASTMediaFile bitrate=" + std::to_string(bitrate_) + " url=" + urlString_ + ">";
}
