#pragma once

#include <string>

#include "platform/ui/UIButton.h"

// A button that carries the fields of the item it stands for, so that a
// cell's tap handler knows what to open.
class ZTRButton : public platform::UIButton {
public:
    explicit ZTRButton(platform::CGRect frame = platform::CGRectZero) : platform::UIButton(frame) {}

    long index() const { return index_; }
    void setIndex(long index) { index_ = index; }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string value) { placeholder_ = std::move(value); }
    const std::string& contentType() const { return contentType_; }
    void setContentType(std::string value) { contentType_ = std::move(value); }
    const std::string& slug() const { return slug_; }
    void setSlug(std::string value) { slug_ = std::move(value); }
    const std::string& videoPID() const { return videoPID_; }
    void setVideoPID(std::string value) { videoPID_ = std::move(value); }
    const std::string& permalink() const { return permalink_; }
    void setPermalink(std::string value) { permalink_ = std::move(value); }
    // The item's title (the field "title"; named apart from the button's
    // per-state setTitle, which it would otherwise hide).
    const std::string& itemTitle() const { return title_; }
    void setItemTitle(std::string value) { title_ = std::move(value); }
    const std::string& promoImagePath() const { return promoImagePath_; }
    void setPromoImagePath(std::string value) { promoImagePath_ = std::move(value); }
    const std::string& topicSlug() const { return topicSlug_; }
    void setTopicSlug(std::string value) { topicSlug_ = std::move(value); }
    const std::string& topicPathSlug() const { return topicPathSlug_; }
    void setTopicPathSlug(std::string value) { topicPathSlug_ = std::move(value); }
    // The 360-degree flag, held as text.
    const std::string& is360() const { return is360_; }
    void setIs360(std::string value) { is360_ = std::move(value); }

    std::string className() const override { return "ZTRButton"; }

private:
    long index_ = 0;
    std::string placeholder_;
    std::string contentType_;
    std::string slug_;
    std::string videoPID_;
    std::string permalink_;
    std::string title_;
    std::string promoImagePath_;
    std::string topicSlug_;
    std::string topicPathSlug_;
    std::string is360_;
};
