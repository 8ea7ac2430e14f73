#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

class UIImage;

// A running image load; cancelling it means its completion never runs.
class ImageLoadTask {
public:
    virtual ~ImageLoadTask() = default;
    virtual void cancel() = 0;
};

// Where image views get remote images from. The HTTP image loader of the
// network layer is installed with setShared(); until then (and in tests that
// install nothing) every load fails as a missing image does. Loaders take
// http and https addresses only: any other address fails the same way.
// Completions run later on the main queue, once, unless cancelled.
class ImageLoader {
public:
    using Completion = std::function<void(std::shared_ptr<UIImage> image, ErrorPtr error)>;

    // No picture the app shows is larger; a longer answer is refused unread.
    static constexpr std::size_t kMaximumImageBytes = 8 * 1024 * 1024;

    virtual ~ImageLoader() = default;
    virtual std::shared_ptr<ImageLoadTask> loadImage(const std::string& url, Completion completion) = 0;

    static std::shared_ptr<ImageLoader> shared();
    // nullptr restores the default loader (tests reset it with the singletons).
    static void setShared(std::shared_ptr<ImageLoader> loader);
    // The error of an image that is not there (NSURLErrorDomain -1100) and of
    // an address that is not http(s) (-1002).
    static ErrorPtr missingImageError(const std::string& url);
    static ErrorPtr unsupportedURLError(const std::string& url);
    // True for absolute http and https addresses.
    static bool isLoadableURL(const std::string& url);
};

// The default loader: every load fails on the next turn of the main queue.
class MissingImageLoader : public ImageLoader {
public:
    std::shared_ptr<ImageLoadTask> loadImage(const std::string& url, Completion completion) override;
};

}  // namespace platform
