#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/CMTime.h"

namespace platform {

// One item of timed or static metadata: a key in a key space (an ID3 frame
// "TXXX" in "org.id3", for example), its value and extra attributes.
// Settable, so that it also serves as the platform's mutable metadata item.
class AVMetadataItem : public Object {
public:
    AVMetadataItem() = default;
    // An item with its identifier made from key space and key ("id3/TXXX").
    static std::shared_ptr<AVMetadataItem> make(std::string keySpace, Value key, Value value,
                                                Value extraAttributes = {});
    // "id3/TXXX" from "org.id3" and "TXXX"; the platform's short key-space
    // names stand for the long ones ("org.id3" → "id3", "comn" → "common").
    static std::string identifierForKey(const Value& key, const std::string& keySpace);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string v) { identifier_ = std::move(v); }
    const std::string& keySpace() const { return keySpace_; }  // "" when none
    void setKeySpace(std::string v) { keySpace_ = std::move(v); }
    const Value& key() const { return key_; }
    void setKey(Value v) { key_ = std::move(v); }
    const std::string& commonKey() const { return commonKey_; }
    void setCommonKey(std::string v) { commonKey_ = std::move(v); }
    const Value& value() const { return value_; }
    void setValue(Value v) { value_ = std::move(v); }
    const std::string& dataType() const { return dataType_; }
    void setDataType(std::string v) { dataType_ = std::move(v); }
    // A dictionary, or none.
    const Value& extraAttributes() const { return extraAttributes_; }
    void setExtraAttributes(Value v) { extraAttributes_ = std::move(v); }
    const CMTime& time() const { return time_; }
    void setTime(const CMTime& t) { time_ = t; }
    const CMTime& duration() const { return duration_; }
    void setDuration(const CMTime& d) { duration_ = d; }
    const std::string& extendedLanguageTag() const { return extendedLanguageTag_; }
    void setExtendedLanguageTag(std::string v) { extendedLanguageTag_ = std::move(v); }

    // Typed readings of the value: none when it is not of that kind.
    Value stringValue() const;
    Value numberValue() const;
    Value dataValue() const;
    Value dateValue() const;

    std::string className() const override { return "AVMetadataItem"; }
    std::string description() const override;

private:
    std::string identifier_;
    std::string keySpace_;
    Value key_;
    std::string commonKey_;
    Value value_;
    std::string dataType_;
    Value extraAttributes_;
    CMTime time_ = kCMTimeInvalid;
    CMTime duration_ = kCMTimeInvalid;
    std::string extendedLanguageTag_;
};

using AVMetadataItemPtr = std::shared_ptr<AVMetadataItem>;

}  // namespace platform
