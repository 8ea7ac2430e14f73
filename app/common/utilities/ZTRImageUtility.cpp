#include "common/utilities/ZTRImageUtility.h"

#include "common/utilities/UIImage_ZTRNews.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Log.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

namespace {

std::shared_ptr<platform::UIImageView> backgroundImageView(std::shared_ptr<platform::UIImage> image) {
    auto view = std::make_shared<platform::UIImageView>(std::move(image));
    view->setUserInteractionEnabled(false);
    view->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    return view;
}

// As wide as the host, on the scroll view's left, right and top edges, three
// quarters as high as wide.
void pinToTop(const std::shared_ptr<platform::UIScrollView>& scrollView,
              const std::shared_ptr<platform::UIImageView>& imageView, const std::shared_ptr<platform::UIView>& host) {
    double width = host->frame().size.width;
    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    imageView->setFrame(platform::CGRectMake(0, 0, width, width * 0.75));
    auto pin = [&](NSLayoutAttribute attribute) {
        auto constraint = NSLayoutConstraint::constraintWithItem(imageView, attribute, NSLayoutRelation::Equal,
                                                                 scrollView, attribute, 1, 0);
        constraint->setActive(true);
        scrollView->addConstraint(constraint);
    };
    pin(NSLayoutAttribute::Left);
    pin(NSLayoutAttribute::Right);
    pin(NSLayoutAttribute::Top);
    auto widthConstraint = NSLayoutConstraint::constraintWithItem(
        imageView, NSLayoutAttribute::Width, NSLayoutRelation::Equal, nullptr, NSLayoutAttribute::NotAnAttribute, 1, width);
    auto aspect = NSLayoutConstraint::constraintWithItem(imageView, NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                                                         imageView, NSLayoutAttribute::Width, 0.75, 0);
    for (const auto& constraint : {widthConstraint, aspect}) {
        constraint->setActive(true);
        imageView->addConstraint(constraint);
    }
}

}  // namespace

std::shared_ptr<platform::CAGradientLayer> ZTRImageUtility::createTopMaskWithSize(
    platform::CGSize size, double startFadeAt, double endAt, const std::shared_ptr<platform::UIColor>& topColor,
    const std::shared_ptr<platform::UIColor>& botColor) {
    auto layer = platform::CAGradientLayer::layer();
    layer->anchorPoint = {0, 0};
    layer->startPoint = {0.5, 0};
    layer->endPoint = {0.5, 1};
    layer->frame = platform::CGRectMake(0, 0, size.width, size.height);
    layer->colors = {topColor, topColor, botColor, botColor};
    layer->locations = {0, startFadeAt / size.height, endAt / size.height, 1};
    return layer;
}

std::shared_ptr<platform::UIImage> ZTRImageUtility::iconForContentType(const std::string& type) {
    const char* name = nullptr;
    if (type == "content_article" || type == "content_media_post") name = "enterprise-text-70x70";
    else if (type == "content_video") name = "enterprise-video-70x70";
    else if (type == "content_gallery") name = "enterprise-photo-70x70";
    if (!name) {
        ZTR_LOG(TRACE, "unknown type - %@", type);
        return nullptr;
    }
    return platform::UIImage::imageNamed(name);
}

std::shared_ptr<platform::UIImage> ZTRImageUtility::blurredImage(const std::shared_ptr<platform::UIImage>& image) {
    if (!image) return nullptr;
    return image->imageByApplying(platform::format("blur radius %@ tint black alpha %@ saturation %@ no mask",
                                                   kBlurRadius, kBlurTintAlpha, kBlurSaturationDeltaFactor));
}

std::shared_ptr<platform::UIScrollView> ZTRImageUtility::parallaxScrollViewInView(
    const std::shared_ptr<platform::UIView>& view, const std::shared_ptr<platform::UIImageView>& imageView) {
    if (!view || !imageView || !imageView->image()) return nullptr;
    platform::CGRect frame = view->frame();
    auto scrollView = std::make_shared<platform::UIScrollView>(frame);
    scrollView->setUserInteractionEnabled(false);
    scrollView->setContentSize({frame.size.width, frame.size.height + 30});
    scrollView->setContentOffset(frame.origin);

    auto sharp = backgroundImageView(imageView->image());
    auto blurred = backgroundImageView(blurredImage(imageView->image()));
    blurred->setAlpha(0);  // the screen raises it as the reader scrolls
    for (const auto& child : {sharp, blurred}) {
        scrollView->addSubview(child);
        pinToTop(scrollView, child, view);
    }
    return scrollView;
}

std::shared_ptr<platform::UIScrollView> ZTRImageUtility::parallaxScrollViewInView(
    const std::shared_ptr<platform::UIView>& view, const std::string& imagePath) {
    if (!view) return nullptr;
    platform::CGRect frame = view->frame();
    auto scrollView = std::make_shared<platform::UIScrollView>(frame);
    scrollView->setUserInteractionEnabled(false);
    scrollView->setContentSize({frame.size.width + 300, frame.size.height + 30});
    scrollView->setContentOffset({0, 0});
    if (!platform::URL::parse(imagePath)) return scrollView;

    std::weak_ptr<platform::UIScrollView> weakScroll = scrollView;
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Background)->async([weakScroll, imagePath] {
        auto data = UIImage_ZTRNews::dataFromURL(imagePath);
        platform::DispatchQueue::main()->async([weakScroll, data] {
            auto scroll = weakScroll.lock();
            if (!scroll || !data) return;
            auto image = platform::UIImage::imageWithData(*data);
            if (!image) return;
            scroll->addSubview(backgroundImageView(image));
            scroll->addSubview(backgroundImageView(blurredImage(image)));
        });
    });
    return scrollView;
}

void ZTRImageUtility::createBlurredImageView(const std::shared_ptr<platform::UIImageView>&) const {}
