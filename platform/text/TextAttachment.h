#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

class UIImage;

// An inline object of attributed text, shown in place of the character
// U+FFFC (the platform's NSTextAttachment). An attachment made from an HTML
// image keeps the image's address and is never fetched.
class TextAttachment : public Object {
public:
    std::shared_ptr<UIImage> image;
    CGRect bounds;                 // zero: the image's own size
    std::string sourceAddress;     // for HTML images: the src text, not loaded

    // The size the attachment takes in a line.
    CGSize displaySize() const;

    std::string className() const override { return "NSTextAttachment"; }
    std::string description() const override;
};

using NSTextAttachment = TextAttachment;

// The character that stands for an attachment in the text.
inline constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC";

}  // namespace platform
