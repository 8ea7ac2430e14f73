#include "NSObject_QOLM.h"

#include <vector>

#include "QOLMKeyValueCoding.h"

namespace {

std::vector<std::string_view> components(std::string_view keyPath) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = keyPath.find('.', start);
        parts.push_back(keyPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

platform::Value codedValue(const platform::Object& object, std::string_view key) {
    if (auto* coded = dynamic_cast<const QOLMKeyValueCoding*>(&object)) return coded->valueForKey(key);
    // An object without coding knows no key, as on the platform.
    qolm_kvc::raiseUnknownKey(object.className(), key);
}

platform::Value valueForKey(const platform::Value& holder, std::string_view key) {
    if (holder.isDictionary()) return holder[key];
    if (auto object = holder.object()) return codedValue(*object, key);
    return {};  // messages to none answer none
}

}  // namespace

std::string NSObject_QOLM::QOLM_autoPropertyDescription(const platform::Object& self) {
    std::string text = "<" + self.className() + "> :\n";
    auto* coded = dynamic_cast<const QOLMKeyValueCoding*>(&self);
    if (!coded) return text;
    for (const std::string& name : coded->declaredPropertyNames()) {
        platform::Value value = coded->valueForKey(name);
        if (value.isNone()) continue;
        text += "[" + name + ": " + value.description() + "]\n";
    }
    return text;
}

platform::Value NSObject_QOLM::valueForKeyPath(const platform::Object& self, std::string_view keyPath) {
    std::vector<std::string_view> keys = components(keyPath);
    platform::Value current = codedValue(self, keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) current = valueForKey(current, keys[i]);
    return current;
}

void NSObject_QOLM::setValueForKeyPath(platform::Object& self, std::string_view keyPath, const platform::Value& value) {
    std::vector<std::string_view> keys = components(keyPath);
    if (keys.size() == 1) {
        auto* coded = dynamic_cast<QOLMKeyValueCoding*>(&self);
        if (!coded) qolm_kvc::raiseUnknownKey(self.className(), keys.front());
        coded->setValueForKey(keys.front(), value);
        return;
    }
    platform::Value parent = codedValue(self, keys.front());
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) parent = valueForKey(parent, keys[i]);
    if (parent.isDictionary()) {
        parent.set(keys.back(), value);
    } else if (auto object = parent.object()) {
        if (auto* coded = dynamic_cast<QOLMKeyValueCoding*>(object.get())) coded->setValueForKey(keys.back(), value);
    }
}

void NSObject_QOLM::QOLM_addObject(platform::Object& self, const platform::Value& object,
                                   const std::optional<std::string>& keyPath) {
    if (object.isNone() || !keyPath) return;
    platform::Value current = valueForKeyPath(self, *keyPath);
    // Every array is a mutable one here; anything else is replaced.
    if (current.isArray()) {
        current.push(object);
        return;
    }
    // The object goes in before the array is stored, so that a property that
    // keeps a copy of what it is given still ends up holding it.
    platform::Value array = platform::Value::array({object});
    setValueForKeyPath(self, *keyPath, array);
}
