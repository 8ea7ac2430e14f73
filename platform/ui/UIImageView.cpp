#include "platform/ui/UIImageView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIImage.h"

namespace platform {

UIImageView::UIImageView(CGRect frame) : UIView(frame) { setUserInteractionEnabled(false); }

UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIView(image ? CGRect{{0, 0}, image->size()} : CGRectZero), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

UIImageView::~UIImageView() {
    if (task_) task_->cancel();
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

void UIImageView::cancelImageDownload() {
    if (task_) task_->cancel();
    task_.reset();
    ++loadGeneration_;
}

void UIImageView::setImageWithURL(const std::string& url, std::shared_ptr<UIImage> placeholder, Success success,
                                  Failure failure) {
    cancelImageDownload();
    imageURL_ = url;
    image_ = std::move(placeholder);
    std::weak_ptr<UIImageView> weak = shared<UIImageView>();
    std::uint64_t generation = loadGeneration_;
    auto finish = [weak, generation, url, success = std::move(success), failure = std::move(failure)](
                      std::shared_ptr<UIImage> image, ErrorPtr error) {
        auto self = weak.lock();
        if (!self || self->loadGeneration_ != generation) return;
        self->task_.reset();
        if (image) {
            if (image->sourceURL().empty()) {
                // A copy that knows where it came from (what the reader is shown).
                image = image->imageByApplying("");
                image->setSourceURL(url);
            }
            if (success) success(image);
            else self->image_ = image;
        } else if (failure) {
            failure(error ? error : ImageLoader::missingImageError(url));
        }
    };
    if (!ImageLoader::isLoadableURL(url)) {
        RunLoop::main().post([finish, url] { finish(nullptr, ImageLoader::unsupportedURLError(url)); });
        return;
    }
    task_ = ImageLoader::shared()->loadImage(url, finish);
}

CGSize UIImageView::sizeThatFits(CGSize) const {
    auto image = displayedImage();
    return image ? image->size() : CGSize{};
}

CGSize UIImageView::intrinsicContentSize() const {
    auto image = displayedImage();
    return image ? image->size() : CGSize{-1, -1};
}

}  // namespace platform
