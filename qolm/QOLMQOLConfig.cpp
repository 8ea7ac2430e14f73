#include "QOLMQOLConfig.h"

#include "platform/foundation/Exception.h"

QOLMQOLConfig::QOLMQOLConfig(const platform::Value& configDict)
    : configDict_(configDict.isDictionary() ? configDict.deepCopy() : platform::Value::dictionary()) {}

std::vector<std::string> QOLMQOLConfig::configModules() const { return configDict_.dictRef().keys(); }

platform::Value QOLMQOLConfig::configForModule(const std::string& moduleName) const {
    platform::Value module = configDict_[moduleName];
    return module.isDictionary() ? module : platform::Value();
}

std::string QOLMQOLConfig::description() const {
    platform::Value names = platform::Value::array();
    for (const auto& name : configModules()) names.push(name);
    return "QOLM QOLC Modules: " + names.description();
}

std::vector<std::string> QOLMQOLConfig::declaredPropertyNames() const { return {"configDict"}; }

platform::Value QOLMQOLConfig::valueForKey(std::string_view key) const {
    if (key == "configDict") return configDict_;
    return QOLMKeyValueCodingRoot::valueForKey(key);
}

void QOLMQOLConfig::setValueForKey(std::string_view key, const platform::Value& value) {
    // The configuration is immutable: its one property is read-only.
    if (key == "configDict")
        throw platform::Exception("NSUnknownKeyException",
                                  "[<QOLMQOLConfig> setValue:forUndefinedKey:]: configDict is read-only.");
    QOLMKeyValueCodingRoot::setValueForKey(key, value);
}
