#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

// The VideoClicks of one VAST creative: where a tap on the ad leads.
class QOLMVASTVideoClick : public platform::Object {
public:
    QOLMVASTVideoClick() = default;

    // Text of ClickThrough.
    const std::string& clickThroughURLString() const { return clickThroughURLString_; }
    void setClickThroughURLString(std::string v) { clickThroughURLString_ = std::move(v); }

    std::string className() const override { return "QOLMVASTVideoClick"; }

private:
    std::string clickThroughURLString_;
};

using QOLMVASTVideoClickPtr = std::shared_ptr<QOLMVASTVideoClick>;
