#include "NSDictionary_QOLM.h"

namespace {

platform::Value dictionaryAt(const platform::Value& self, std::string_view key) {
    if (!self.isDictionary()) return {};
    platform::Value value = self[key];
    return value.isDictionary() ? value : platform::Value();
}

}  // namespace

platform::Value NSDictionary_QOLM::contentNode(const platform::Value& self) {
    return dictionaryAt(self, "ContentNode");
}

platform::Value NSDictionary_QOLM::contentVideoOptions(const platform::Value& self) {
    return dictionaryAt(self, "ContentVideoOptions");
}

platform::Value NSDictionary_QOLM::contentVO(const platform::Value& self) {
    return dictionaryAt(contentVideoOptions(self), "ContentVO");
}

platform::Value NSDictionary_QOLM::modelObject(const platform::Value& self) {
    if (!self.isDictionary()) return {};
    return self["Model"];
}
