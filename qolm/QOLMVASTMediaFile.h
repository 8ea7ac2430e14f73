#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"

// One MediaFile of a linear VAST creative. A new record says scalable and
// keeps its aspect ratio; the parser sets both from the attributes, absent
// ones reading false. `type` is never filled by the parser.
class QOLMVASTMediaFile : public platform::Object {
public:
    QOLMVASTMediaFile() = default;

    const std::string& id() const { return id_; }
    void setId(std::string v) { id_ = std::move(v); }
    const std::string& delivery() const { return delivery_; }
    void setDelivery(std::string v) { delivery_ = std::move(v); }
    // As written.
    const std::string& width() const { return width_; }
    void setWidth(std::string v) { width_ = std::move(v); }
    const std::string& height() const { return height_; }
    void setHeight(std::string v) { height_ = std::move(v); }
    const std::string& type() const { return type_; }
    void setType(std::string v) { type_ = std::move(v); }
    // Kilobits per second: the attribute's leading integer, 0 when absent or no number.
    std::int64_t bitrate() const { return bitrate_; }
    void setBitrate(std::int64_t v) { bitrate_ = v; }
    bool scalable() const { return scalable_; }
    void setScalable(bool v) { scalable_ = v; }
    bool maintainAspectRatio() const { return maintainAspectRatio_; }
    void setMaintainAspectRatio(bool v) { maintainAspectRatio_ = v; }
    // The element's text: the media's URL.
    const std::string& urlString() const { return urlString_; }
    void setUrlString(std::string v) { urlString_ = std::move(v); }

    std::string className() const override { return "QOLMVASTMediaFile"; }
    std::string description() const override;

private:
    std::string id_;
    std::string delivery_;
    std::string width_;
    std::string height_;
    std::string type_;
    std::int64_t bitrate_ = 0;
    bool scalable_ = true;
    bool maintainAspectRatio_ = true;
    std::string urlString_;
};

using QOLMVASTMediaFilePtr = std::shared_ptr<QOLMVASTMediaFile>;
