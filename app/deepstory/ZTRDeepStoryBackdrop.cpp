#include "deepstory/ZTRDeepStoryBackdrop.h"

#include <algorithm>

#include "common/utilities/UIImage_ZTRNews.h"
#include "common/utilities/ZTRImageUtility.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"

using platform::Value;

namespace {

// Puts the gradient into the root's layer just below the list's layer, or on
// top of the root's own sublayers when the list's layer is not among them.
void insertBackdropLayerBelowList(const std::shared_ptr<platform::UIView>& rootView,
                                  const std::shared_ptr<platform::UIView>& listView,
                                  const std::shared_ptr<platform::CALayer>& layer) {
    const auto& root = rootView->layer();
    const auto& sublayers = root->sublayers();
    auto list = listView ? std::find(sublayers.begin(), sublayers.end(), listView->layer()) : sublayers.end();
    if (list == sublayers.end()) root->addSublayer(layer);
    else root->insertSublayer(layer, static_cast<std::size_t>(list - sublayers.begin()));
}

std::shared_ptr<platform::UIImageView> backdropImageView(std::shared_ptr<platform::UIImage> image) {
    platform::CGSize size = image ? image->size() : platform::CGSize{0, 0};
    auto view = std::make_shared<platform::UIImageView>(std::move(image));
    view->setFrame(platform::CGRectMake(0, 0, size.width, size.height));
    view->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    return view;
}

}  // namespace

ZTRDeepStoryBackdrop::ZTRDeepStoryBackdrop(Form form) : form_(form) {}

void ZTRDeepStoryBackdrop::createBackgroundView(const std::shared_ptr<platform::UIView>& rootView,
                                                const std::shared_ptr<platform::UIView>& listView) {
    if (!rootView) return;
    rootView_ = rootView;
    platform::CGRect frame = rootView->frame();
    auto scrollView = std::make_shared<platform::UIScrollView>(frame);
    scrollView->setUserInteractionEnabled(false);
    if (form_ == Form::Phone) {
        scrollView->setContentSize({frame.size.width + kPhoneExtraWidth, frame.size.height + kParallaxDistance});
        scrollView->setContentOffset({kPhoneOffsetX, 0});
    } else {
        scrollView->setContentSize({frame.size.width, frame.size.height + kParallaxDistance});
        scrollView->setContentOffset({0, 0});
        scrollView->setBackgroundColor(platform::UIColor::blackColor());
        scrollView->setTranslatesAutoresizingMaskIntoConstraints(true);
        scrollView->setAutoresizingMask(kFlexibleWidth);
    }
    rootView->insertSubviewBelow(scrollView, listView);
    backgroundScrollView_ = scrollView;
}

void ZTRDeepStoryBackdrop::createShadowLayers(const std::shared_ptr<platform::UIView>& rootView,
                                              const std::shared_ptr<platform::UIView>& listView,
                                              double topContentInset) {
    if (form_ == Form::Phone) createTopShadow(rootView, listView, topContentInset);
    createBottomShadow(rootView, listView);
}

void ZTRDeepStoryBackdrop::createTopShadow(const std::shared_ptr<platform::UIView>& rootView,
                                           const std::shared_ptr<platform::UIView>& listView, double topContentInset) {
    if (!rootView) return;
    auto veil = platform::UIColor::colorWithWhite(0, 0.2);
    topShadowLayer_ = ZTRImageUtility::createTopMaskWithSize({rootView->frame().size.width, topContentInset + 450},
                                                             topContentInset - 80, topContentInset + 450, veil, veil);
    insertBackdropLayerBelowList(rootView, listView, topShadowLayer_);
}

void ZTRDeepStoryBackdrop::createBottomShadow(const std::shared_ptr<platform::UIView>& rootView,
                                              const std::shared_ptr<platform::UIView>& listView) {
    if (!rootView) return;
    bool phone = form_ == Form::Phone;
    platform::CGSize size = phone ? platform::CGSize{rootView->frame().size.width, 300} : platform::CGSize{1024, 1024};
    auto layer = ZTRImageUtility::createTopMaskWithSize(size, 0, 200, platform::UIColor::colorWithWhite(0, 0),
                                                        platform::UIColor::colorWithWhite(0, 1));
    layer->frame.origin.y += phone ? 150 : 350;
    bottomShadowLayer_ = layer;
    insertBackdropLayerBelowList(rootView, listView, layer);
}

void ZTRDeepStoryBackdrop::createBackgroundImageView(const Value& imagePath, std::shared_ptr<const void> holder) {
    if (form_ == Form::Pad) {
        promoImagePath_ = imagePath;
        if (!imagePath.isString() || imagePath.string().empty()) return;
    }
    std::optional<std::string> url;
    if (const std::string* text = imagePath.asString()) url = *text;
    auto self = std::static_pointer_cast<ZTRDeepStoryBackdrop>(shared_from_this());
    // The read blocks until the answer is in: never on the main queue.
    // The screen and the backdrop are handed on, not copied, so that neither
    // outlives the moment the views are in.
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Background)
        ->async([self = std::move(self), holder = std::move(holder), url]() mutable {
            std::optional<std::string> bytes;
            if (url) bytes = UIImage_ZTRNews::dataFromURL(*url);
            if (bytes && bytes->size() > kMaxImageBytes) bytes.reset();
            platform::DispatchQueue::main()->async(
                [self = std::move(self), holder = std::move(holder), bytes = std::move(bytes)]() mutable {
                    self->fillScrollView(bytes);
                    holder.reset();
                    self.reset();
                });
        });
}

void ZTRDeepStoryBackdrop::fillScrollView(const std::optional<std::string>& bytes) {
    auto image = bytes ? platform::UIImage::imageWithData(*bytes) : nullptr;
    auto blurred = ZTRImageUtility::blurredImage(image);
    // A second picture replaces the first instead of stacking on it.
    for (const auto& old : {std::static_pointer_cast<platform::UIView>(backgroundImageView_),
                            std::static_pointer_cast<platform::UIView>(blurredBackgroundImageView_), screenView_})
        if (old) old->removeFromSuperview();

    backgroundImageView_ = backdropImageView(image);
    blurredBackgroundImageView_ = backdropImageView(blurred);
    blurredBackgroundImageView_->setAlpha(0);
    for (const auto& view : {backgroundImageView_, blurredBackgroundImageView_}) {
        if (form_ == Form::Phone) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        } else {
            view->setTranslatesAutoresizingMaskIntoConstraints(true);
            view->setAutoresizingMask(kFlexibleWidth);
        }
        if (backgroundScrollView_) backgroundScrollView_->addSubview(view);
    }
    if (form_ == Form::Pad) {
        screenView_ = std::make_shared<platform::UIView>(backgroundImageView_->frame());
        screenView_->setBackgroundColor(platform::UIColor::blackColor());
        screenView_->setAlpha(0.2);
        if (backgroundScrollView_) backgroundScrollView_->addSubview(screenView_);
    }
}

double ZTRDeepStoryBackdrop::scrollRatio(double offsetY, double rootHeight) {
    double range = rootHeight - kScrollRangeInset;
    if (range <= 0) return 0;
    return std::clamp(offsetY / range, 0.0, 1.0);
}

void ZTRDeepStoryBackdrop::scrollViewDidScroll(const std::shared_ptr<platform::UIScrollView>& listView) {
    auto root = rootView_.lock();
    if (!listView || !root) return;
    double r = scrollRatio(listView->contentOffset().y, root->frame().size.height);
    if (backgroundScrollView_)
        backgroundScrollView_->setContentOffset({form_ == Form::Phone ? kPhoneOffsetX : 0, kParallaxDistance * r});
    if (blurredBackgroundImageView_) blurredBackgroundImageView_->setAlpha(r);
}
