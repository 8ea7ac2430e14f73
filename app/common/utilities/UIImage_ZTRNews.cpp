#include "common/utilities/UIImage_ZTRNews.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIImage.h"

namespace {

std::shared_ptr<platform::UIImage> imageOf(const std::optional<std::string>& data, const std::string& url) {
    if (!data) return nullptr;
    auto image = platform::UIImage::imageWithData(*data);
    if (image) image->setSourceURL(url);
    return image;
}

}  // namespace

std::optional<std::string> UIImage_ZTRNews::dataFromURL(const std::string& url) {
    if (!platform::ImageLoader::isLoadableURL(url)) return std::nullopt;
    platform::HTTPSession session;
    platform::HTTPRequest request(url);
    request.maximumBodyBytes = platform::ImageLoader::kMaximumImageBytes;
    platform::HTTPResult result = session.fetchSynchronously(std::move(request));
    if (result.error || !result.response) return std::nullopt;
    int status = result.response->statusCode();
    if (status < 200 || status >= 300) return std::nullopt;
    return std::move(result.data);
}

void UIImage_ZTRNews::loadFromURL(const std::string& url, Callback callback) {
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::High)->async([url, callback] {
        auto data = dataFromURL(url);
        platform::DispatchQueue::main()->async([url, callback, data] {
            if (callback) callback(imageOf(data, url));
        });
    });
}

std::shared_ptr<platform::UIImage> UIImage_ZTRNews::loadFromURL(const std::string& url) {
    return imageOf(dataFromURL(url), url);
}
