#include "platform/text/ParagraphStyle.h"

#include "platform/foundation/Format.h"

namespace platform {

std::string ParagraphStyle::description() const {
    return format("Alignment %d, LineSpacing %g, ParagraphSpacing %g, ParagraphSpacingBefore %g, HeadIndent %g, "
                  "TailIndent %g, FirstLineHeadIndent %g, LineHeight %g/%g, LineHeightMultiple %g, LineBreakMode %d",
                  static_cast<int>(alignment), lineSpacing, paragraphSpacing, paragraphSpacingBefore, headIndent,
                  tailIndent, firstLineHeadIndent, minimumLineHeight, maximumLineHeight, lineHeightMultiple,
                  static_cast<int>(lineBreakMode));
}

bool ParagraphStyle::isEqual(const Object& other) const {
    auto* p = dynamic_cast<const ParagraphStyle*>(&other);
    return p && p->alignment == alignment && p->lineBreakMode == lineBreakMode && p->lineSpacing == lineSpacing &&
           p->paragraphSpacing == paragraphSpacing && p->paragraphSpacingBefore == paragraphSpacingBefore &&
           p->lineHeightMultiple == lineHeightMultiple && p->minimumLineHeight == minimumLineHeight &&
           p->maximumLineHeight == maximumLineHeight && p->firstLineHeadIndent == firstLineHeadIndent &&
           p->headIndent == headIndent && p->tailIndent == tailIndent;
}

}  // namespace platform
