#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UIColor.h"

namespace platform {

UILabel::UILabel(CGRect frame) : UIView(frame), font_(Font::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

std::string UILabel::text() const { return attributed_ ? attributed_->string() : std::string(); }

std::shared_ptr<AttributedString> UILabel::plainAttributed(const std::string& text) const {
    Dictionary attributes;
    attributes.set(NSFontAttributeName, Value(font_));
    attributes.set(NSForegroundColorAttributeName, Value(textColor_));
    auto style = std::make_shared<ParagraphStyle>();
    style->alignment = alignment_;
    style->lineBreakMode = lineBreakMode_;
    attributes.set(NSParagraphStyleAttributeName, Value(style));
    return AttributedString::make(text, attributes);
}

void UILabel::setText(std::string text) {
    plain_ = true;
    attributed_ = text.empty() ? nullptr : plainAttributed(text);
    setNeedsLayout();
}

void UILabel::setAttributedText(std::shared_ptr<AttributedString> text) {
    plain_ = false;
    attributed_ = (text && text->length() > 0) ? text->copy() : nullptr;
    setNeedsLayout();
}

void UILabel::setFont(std::shared_ptr<Font> font) {
    font_ = font ? std::move(font) : Font::systemFontOfSize(17);
    if (!attributed_) return;
    if (plain_) {
        attributed_ = plainAttributed(attributed_->string());
    } else {
        auto copy = attributed_->mutableCopy();
        copy->addAttribute(NSFontAttributeName, Value(font_), Range{0, copy->length()});
        attributed_ = copy;
    }
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    if (!attributed_) return;
    if (plain_) {
        attributed_ = plainAttributed(attributed_->string());
    } else {
        auto copy = attributed_->mutableCopy();
        copy->addAttribute(NSForegroundColorAttributeName, Value(textColor_), Range{0, copy->length()});
        attributed_ = copy;
    }
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    alignment_ = alignment;
    if (attributed_ && plain_) attributed_ = plainAttributed(attributed_->string());
}

std::size_t UILabel::lineCountForWidth(double width) const {
    if (!attributed_) return 0;
    auto layout = TextMetrics::shared()->layout(*attributed_, width, NSStringDrawingUsesLineFragmentOrigin);
    std::size_t lines = layout.lineCount();
    if (numberOfLines_ > 0) lines = std::min(lines, static_cast<std::size_t>(numberOfLines_));
    return lines;
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (!attributed_) return {0, 0};
    double width = numberOfLines_ == 1 ? CGFLOAT_MAX_SINGLE : (size.width > 0 ? size.width : CGFLOAT_MAX_SINGLE);
    auto layout = TextMetrics::shared()->layout(*attributed_, width, NSStringDrawingUsesLineFragmentOrigin);
    double height = 0;
    double widest = 0;
    std::size_t count = layout.lines.size();
    if (numberOfLines_ > 0) count = std::min(count, static_cast<std::size_t>(numberOfLines_));
    for (std::size_t i = 0; i < count; ++i) {
        height += layout.lines[i].height;
        widest = std::max(widest, layout.lines[i].width);
    }
    return {std::ceil(widest), std::ceil(height)};
}

CGSize UILabel::intrinsicContentSize() const {
    return sizeThatFits({preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : CGFLOAT_MAX_SINGLE, CGFLOAT_MAX_SINGLE});
}

}  // namespace platform
