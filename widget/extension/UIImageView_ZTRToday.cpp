/*
 * Fetches a picture over HTTP and puts it into an image view. One session, made at the first load
 * and shared by later ones, answers on a background queue; its callback passes the bytes to the
 * main queue, where they are decoded and the view is changed. The callbacks hold the view, so it
 * outlives a load still under way.
 */
#include "UIImageView_ZTRToday.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIImage.h"

namespace {

// The widget's shared URL loader: answers on a background queue.
std::shared_ptr<platform::HTTPSession> todaySharedSession() {
    static std::shared_ptr<platform::HTTPSession> session = [] {
        auto made = std::make_shared<platform::HTTPSession>();
        made->setCompletionQueue(platform::DispatchQueue::global());
        return made;
    }();
    return session;
}

}  // namespace

void UIImageView_ZTRToday::imageFromServerURL(const std::shared_ptr<platform::UIImageView>& self,
                                              const std::string& urlString) {
    if (!self || !platform::URL::parse(urlString)) return;
    auto view = self;
    platform::HTTPRequest request(urlString);
    // The body is capped at the size limit the platform's own image loader names.
    request.maximumBodyBytes = platform::ImageLoader::kMaximumImageBytes;
    todaySharedSession()->dataTask(
        std::move(request),
        [view, urlString](const platform::HTTPResponsePtr&, const std::string& data, const platform::ErrorPtr& error) {
            if (error) {
                // A debug line (shown with --verbose), written whole through the
                // log: the rows' loads fail together on the loader's threads.
                ZTR_LOG(DEBUG, "Image load failed: %@", error->localizedDescription());
                return;
            }
            platform::DispatchQueue::main()->async([view, urlString, data] {
                // An empty body skips the decoder and reaches setImage as null.
                auto image = data.empty() ? nullptr : platform::UIImage::imageWithData(data);
                if (image) image->setSourceURL(urlString);
                view->setImage(image);
            });
        });
}
