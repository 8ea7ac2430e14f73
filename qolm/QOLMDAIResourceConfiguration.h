#pragma once

#include <memory>

#include "QOLMPlatformResourceConfiguration.h"

// The configuration of a stream with ads inserted by the ad kit's stream
// manager: a media-platform configuration under a class of its own, the only
// one the dynamic-ad-insertion provider accepts.
class QOLMDAIResourceConfiguration : public QOLMPlatformResourceConfiguration {
public:
    QOLMDAIResourceConfiguration() = default;

    std::string className() const override { return "QOLMDAIResourceConfiguration"; }
    // It declares no properties of its own.
    std::vector<std::string> declaredPropertyNames() const override { return {}; }
};

using QOLMDAIResourceConfigurationPtr = std::shared_ptr<QOLMDAIResourceConfiguration>;
