#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

// Artwork of the now-playing information: an image and its size.
class MPMediaItemArtwork : public Object {
public:
    MPMediaItemArtwork(ObjectPtr image, CGSize boundsSize) : image_(std::move(image)), bounds_{{0, 0}, boundsSize} {}

    const ObjectPtr& image() const { return image_; }
    CGRect bounds() const { return bounds_; }

    std::string className() const override { return "MPMediaItemArtwork"; }

private:
    ObjectPtr image_;
    CGRect bounds_;
};

}  // namespace platform
