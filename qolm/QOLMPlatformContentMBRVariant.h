#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMKeyValueCoding.h"

// One bitrate variant of a media-platform video.
class QOLMPlatformContentMBRVariant : public QOLMKeyValueCodingRoot {
public:
    QOLMPlatformContentMBRVariant() = default;

    // The number read from the variant's URL (-1 when there is none).
    std::int64_t bitrate() const { return bitrate_; }
    void setBitrate(std::int64_t v) { bitrate_ = v; }
    std::int64_t height() const { return height_; }
    void setHeight(std::int64_t v) { height_ = v; }
    std::int64_t width() const { return width_; }
    void setWidth(std::int64_t v) { width_ = v; }
    // The element's "system-bitrate".
    std::int64_t rate() const { return rate_; }
    void setRate(std::int64_t v) { rate_ = v; }
    const std::optional<std::string>& src() const { return src_; }
    void setSrc(std::optional<std::string> v) { src_ = std::move(v); }

    std::string className() const override { return "QOLMPlatformContentMBRVariant"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::int64_t bitrate_ = 0;
    std::int64_t height_ = 0;
    std::int64_t width_ = 0;
    std::int64_t rate_ = 0;
    std::optional<std::string> src_;
};

using QOLMPlatformContentMBRVariantPtr = std::shared_ptr<QOLMPlatformContentMBRVariant>;
