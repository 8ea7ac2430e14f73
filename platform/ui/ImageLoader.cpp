#include "platform/ui/ImageLoader.h"

#include <atomic>
#include <mutex>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/ui/UIImage.h"

namespace platform {
namespace {

struct LoaderSlot {
    std::mutex mutex;
    std::shared_ptr<ImageLoader> loader;
};

LoaderSlot& slot() {
    static LoaderSlot* s = [] {
        auto* created = new LoaderSlot;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->loader.reset();
        });
        return created;
    }();
    return *s;
}

class PostedTask : public ImageLoadTask {
public:
    void cancel() override { cancelled = true; }
    std::atomic<bool> cancelled{false};
};

}  // namespace

std::shared_ptr<ImageLoader> ImageLoader::shared() {
    std::lock_guard lock(slot().mutex);
    if (!slot().loader) slot().loader = std::make_shared<MissingImageLoader>();
    return slot().loader;
}

void ImageLoader::setShared(std::shared_ptr<ImageLoader> loader) {
    std::lock_guard lock(slot().mutex);
    slot().loader = std::move(loader);
}

ErrorPtr ImageLoader::missingImageError(const std::string& url) {
    return makeError("NSURLErrorDomain", -1100, "The requested URL was not found on this server.",
                     Value::dictionary({{"NSErrorFailingURLStringKey", Value(url)}}));
}

ErrorPtr ImageLoader::unsupportedURLError(const std::string& url) {
    return makeError("NSURLErrorDomain", -1002, "unsupported URL",
                     Value::dictionary({{"NSErrorFailingURLStringKey", Value(url)}}));
}

bool ImageLoader::isLoadableURL(const std::string& url) {
    auto parsed = URL::parse(url);
    return parsed && parsed->isHTTP() && !parsed->host().empty();
}

std::shared_ptr<ImageLoadTask> MissingImageLoader::loadImage(const std::string& url, Completion completion) {
    auto task = std::make_shared<PostedTask>();
    ErrorPtr error = isLoadableURL(url) ? missingImageError(url) : unsupportedURLError(url);
    RunLoop::main().post([task, completion = std::move(completion), error] {
        if (!task->cancelled && completion) completion(nullptr, error);
    });
    return task;
}

}  // namespace platform
