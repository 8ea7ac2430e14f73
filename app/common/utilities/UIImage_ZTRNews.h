#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UIImage;
}

// Image loading from an address (http and https only; anything else reads
// nothing). An answer that is not a 2xx status or is no image gives nil.
struct UIImage_ZTRNews {
    using Callback = std::function<void(std::shared_ptr<platform::UIImage> image)>;

    // loadFromURL:callback: reads on the high-priority global queue, then
    // makes the image and calls the block on the main queue.
    static void loadFromURL(const std::string& url, Callback callback);
    // loadFromURL: reads on the calling thread, which it blocks.
    static std::shared_ptr<platform::UIImage> loadFromURL(const std::string& url);

    // The bytes at the address, read on the calling thread; nothing on any failure.
    static std::optional<std::string> dataFromURL(const std::string& url);
};
