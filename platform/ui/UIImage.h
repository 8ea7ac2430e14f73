#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

class UIColor;

enum class UIImageRenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

// An image known by its name, size and scale (the platform's UIImage).
// Pixels are never decoded: images from data know their pixel size from the
// file header, and drawing operations (tinting, resizing, effects) are
// recorded on the derived image instead of being applied.
class UIImage : public Object {
public:
    // A named image of the main bundle's image catalog (folder "Images"):
    // the file "<name>@<scale>x.<ext>" or "<name>.<ext>" (png, jpg, jpeg,
    // gif), the screen's scale first, or an entry of "Images/Catalog.plist"
    // ({name: {width, height, scale}} in points). nullptr when there is none.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    // An image of PNG, JPEG or GIF bytes; nullptr for anything else.
    static std::shared_ptr<UIImage> imageWithData(const std::string& bytes, double scale = 1);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // An image drawn by code (a colour fill, a snapshot) of a size in points.
    static std::shared_ptr<UIImage> imageWithSize(CGSize size, double scale, std::string operation);
    // Drops the cache of catalog lookups (after the bundle changes).
    static void clearNamedImageCache();

    UIImage(std::string name, CGSize size, double scale);

    const std::string& name() const { return name_; }
    CGSize size() const { return size_; }
    double scale() const { return scale_; }
    CGSize pixelSize() const { return {size_.width * scale_, size_.height * scale_}; }
    const std::string& format() const { return format_; }
    // The address an image loader fetched the image from; empty otherwise.
    const std::string& sourceURL() const { return sourceURL_; }
    void setSourceURL(std::string url) { sourceURL_ = std::move(url); }
    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    UIEdgeInsets capInsets() const { return capInsets_; }
    // Drawing operations applied to the image, oldest first.
    const std::vector<std::string>& operations() const { return operations_; }
    // What a reader is shown for it: the name, the source's last path component, or its size.
    std::string displayName() const;

    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets) const;
    std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIColor>& color) const;
    std::shared_ptr<UIImage> imageResizedToSize(CGSize size) const;
    // A copy with one more recorded operation (effects made by the app, such as a blur).
    std::shared_ptr<UIImage> imageByApplying(const std::string& operation) const;

    std::string className() const override { return "UIImage"; }
    std::string description() const override;

private:
    static std::shared_ptr<UIImage> loadNamed(const std::string& bundlePath, const std::string& name);
    std::shared_ptr<UIImage> derived(const std::string& operation) const;

    std::string name_;
    CGSize size_;
    double scale_;
    std::string format_;
    std::string sourceURL_;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;
    UIEdgeInsets capInsets_;
    std::vector<std::string> operations_;
};

using UIImagePtr = std::shared_ptr<UIImage>;

}  // namespace platform
