#pragma once

#include <memory>
#include <string>

#include "platform/text/ParagraphStyle.h"
#include "platform/ui/UIView.h"

namespace platform {

class AttributedString;
class Font;

// A label (the platform's UILabel). Plain text is kept as attributed text
// in the label's font and colour; a font or colour set later applies to the
// whole text, as on the platform. An empty text stands for none.
class UILabel : public UIView {
public:
    explicit UILabel(CGRect frame = CGRectZero);

    std::string text() const;
    void setText(std::string text);
    std::shared_ptr<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(std::shared_ptr<AttributedString> text);
    std::shared_ptr<Font> font() const { return font_; }
    // nullptr restores the default (system font, 17 points).
    void setFont(std::shared_ptr<Font> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    // 0: as many lines as the text needs.
    long numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(long lines) { numberOfLines_ = lines; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFontSize_ = on; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    std::shared_ptr<UIColor> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::shared_ptr<UIColor> color) { highlightedTextColor_ = std::move(color); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    // Lines the text takes in a width, capped by numberOfLines (text-metrics model).
    std::size_t lineCountForWidth(double width) const;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

    std::string className() const override { return "UILabel"; }

private:
    std::shared_ptr<AttributedString> plainAttributed(const std::string& text) const;

    std::shared_ptr<AttributedString> attributed_;
    bool plain_ = true;
    std::shared_ptr<Font> font_;
    std::shared_ptr<UIColor> textColor_;
    std::shared_ptr<UIColor> highlightedTextColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    long numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool enabled_ = true;
    bool highlighted_ = false;
    double preferredMaxLayoutWidth_ = 0;
};

using UILabelPtr = std::shared_ptr<UILabel>;

}  // namespace platform
