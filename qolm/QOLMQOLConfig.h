#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QOLMKeyValueCoding.h"

// The player configuration: named modules, each a flat table of parameters
// ("ModuleName", "ModuleEnabled", "ModuleCategory" and the module's params).
// Immutable once made.
class QOLMQOLConfig : public QOLMKeyValueCodingRoot {
public:
    // Keeps a copy of the dictionary (module name to module dictionary);
    // anything else gives an empty configuration.
    explicit QOLMQOLConfig(const platform::Value& configDict);

    const platform::Value& configDict() const { return configDict_; }
    // The module names.
    std::vector<std::string> configModules() const;
    // The module's dictionary; none when there is no such module or it is not a dictionary.
    platform::Value configForModule(const std::string& moduleName) const;

    std::string className() const override { return "QOLMQOLConfig"; }
    // "QOLM QOLC Modules: " and the printed list of module names.
    std::string description() const override;
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    platform::Value configDict_;
};

using QOLMQOLConfigPtr = std::shared_ptr<QOLMQOLConfig>;
