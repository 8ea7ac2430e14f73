#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/ui/UIView.h"

namespace platform {

class ImageLoadTask;
class UIImage;

// An image view (the platform's UIImageView), with remote images loaded
// through the shared ImageLoader as the HTTP client's image-view category
// does: the placeholder shows at once, the image replaces it when it comes.
class UIImageView : public UIView {
public:
    using Success = std::function<void(std::shared_ptr<UIImage> image)>;
    using Failure = std::function<void(ErrorPtr error)>;

    explicit UIImageView(CGRect frame = CGRectZero);
    explicit UIImageView(std::shared_ptr<UIImage> image);
    ~UIImageView() override;

    std::shared_ptr<UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    std::shared_ptr<UIImage> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    // What shows now: the highlighted image while highlighted, else the image.
    std::shared_ptr<UIImage> displayedImage() const;

    // Loads an address (http or https only; anything else fails like a
    // missing image). With a success block the block gets the image and the
    // view is left to it; without one the view shows the image. A newer load
    // cancels the older one; a view that is gone receives nothing.
    void setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder = nullptr,
                         Success success = {}, Failure failure = {});
    void cancelImageDownload();
    // The address of the last load asked for (empty when none).
    const std::string& imageURL() const { return imageURL_; }

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

    std::string className() const override { return "UIImageView"; }

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
    std::string imageURL_;
    std::shared_ptr<ImageLoadTask> task_;
    std::uint64_t loadGeneration_ = 0;
};

using UIImageViewPtr = std::shared_ptr<UIImageView>;

}  // namespace platform
