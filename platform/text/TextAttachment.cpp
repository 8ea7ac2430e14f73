#include "platform/text/TextAttachment.h"

#include "platform/ui/UIImage.h"

namespace platform {

CGSize TextAttachment::displaySize() const {
    if (bounds.size.width > 0 || bounds.size.height > 0) return bounds.size;
    if (image) return image->size();
    return {};
}

std::string TextAttachment::description() const {
    if (image) return "<NSTextAttachment: " + image->description() + ">";
    if (!sourceAddress.empty()) return "<NSTextAttachment: " + sourceAddress + ">";
    return "<NSTextAttachment>";
}

}  // namespace platform
