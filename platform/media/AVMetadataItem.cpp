#include "platform/media/AVMetadataItem.h"

#include "platform/media/AVMediaFormat.h"

namespace platform {

std::shared_ptr<AVMetadataItem> AVMetadataItem::make(std::string keySpace, Value key, Value value,
                                                     Value extraAttributes) {
    auto item = std::make_shared<AVMetadataItem>();
    item->identifier_ = identifierForKey(key, keySpace);
    item->keySpace_ = std::move(keySpace);
    item->key_ = std::move(key);
    item->value_ = std::move(value);
    item->extraAttributes_ = std::move(extraAttributes);
    return item;
}

std::string AVMetadataItem::identifierForKey(const Value& key, const std::string& keySpace) {
    if (keySpace.empty() || key.isNone()) return "";
    std::string space = keySpace;
    if (keySpace == AVMetadataKeySpaceID3) space = "id3";
    else if (keySpace == AVMetadataKeySpaceCommon) space = "common";
    std::string keyText = key.isString() ? key.string() : key.isNumber() ? key.stringValue() : key.description();
    return space + "/" + keyText;
}

Value AVMetadataItem::stringValue() const {
    if (value_.isString()) return value_;
    if (value_.isNumber()) return Value(value_.stringValue());
    return {};
}

Value AVMetadataItem::numberValue() const {
    if (value_.isNumber()) return value_;
    return {};
}

Value AVMetadataItem::dataValue() const { return value_.isData() ? value_ : Value(); }

Value AVMetadataItem::dateValue() const { return value_.isDate() ? value_ : Value(); }

std::string AVMetadataItem::description() const {
    return "<AVMetadataItem identifier=" + identifier_ + ", keySpace=" + keySpace_ + ", key=" + key_.description() +
           ", value=" + value_.description() + ">";
}

}  // namespace platform
