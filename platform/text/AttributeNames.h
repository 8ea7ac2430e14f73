#pragma once

namespace platform {

// Attribute names of attributed text: the platform's own key texts.
inline constexpr const char* NSFontAttributeName = "NSFont";
inline constexpr const char* NSForegroundColorAttributeName = "NSColor";
inline constexpr const char* NSBackgroundColorAttributeName = "NSBackgroundColor";
inline constexpr const char* NSParagraphStyleAttributeName = "NSParagraphStyle";
inline constexpr const char* NSAttachmentAttributeName = "NSAttachment";
inline constexpr const char* NSKernAttributeName = "NSKern";
inline constexpr const char* NSUnderlineStyleAttributeName = "NSUnderline";
inline constexpr const char* NSStrikethroughStyleAttributeName = "NSStrikethrough";
inline constexpr const char* NSLinkAttributeName = "NSLink";
inline constexpr const char* NSBaselineOffsetAttributeName = "NSBaselineOffset";

// Underline styles.
inline constexpr long long NSUnderlineStyleNone = 0;
inline constexpr long long NSUnderlineStyleSingle = 1;

}  // namespace platform
