#pragma once

#include <memory>

#include "QOLMResourceConfiguration.h"

// The configuration of the plain-URL provider: the base record under a class
// of its own, so that only that provider accepts it.
class QOLMURLResourceConfiguration : public QOLMResourceConfiguration {
public:
    QOLMURLResourceConfiguration() = default;

    std::string className() const override { return "QOLMURLResourceConfiguration"; }
    // It declares no properties of its own.
    std::vector<std::string> declaredPropertyNames() const override { return {}; }
};

using QOLMURLResourceConfigurationPtr = std::shared_ptr<QOLMURLResourceConfiguration>;
