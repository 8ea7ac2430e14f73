#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

// The promo a topic or feature feed offers: a plain record that the list
// managers fill and the doors show. The texts are the feed's values as they
// came (none when the feed has none).
class ZTRConditionalPromo : public platform::Object {
public:
    ZTRConditionalPromo() = default;

    const platform::Value& label() const { return label_; }
    void setLabel(platform::Value label) { label_ = std::move(label); }
    const platform::Value& headlineLong() const { return headlineLong_; }
    void setHeadlineLong(platform::Value headline) { headlineLong_ = std::move(headline); }
    const platform::Value& headlineShort() const { return headlineShort_; }
    void setHeadlineShort(platform::Value headline) { headlineShort_ = std::move(headline); }
    const std::shared_ptr<platform::UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<platform::UIImage> image) { image_ = std::move(image); }
    const std::optional<platform::URL>& targetUrl() const { return targetUrl_; }
    void setTargetUrl(std::optional<platform::URL> url) { targetUrl_ = std::move(url); }
    const platform::UIColorPtr& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(platform::UIColorPtr color) { backgroundColor_ = std::move(color); }

    std::string className() const override { return "ZTRConditionalPromo"; }
    std::string description() const override;

private:
    platform::Value label_;
    platform::Value headlineLong_;
    platform::Value headlineShort_;
    std::shared_ptr<platform::UIImage> image_;
    std::optional<platform::URL> targetUrl_;
    platform::UIColorPtr backgroundColor_;
};
