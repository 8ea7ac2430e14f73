#include "platform/media/AVURLAsset.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/HLSLoader.h"

namespace platform {

AVURLAsset::AVURLAsset(URL url, Value options)
    : url_(std::move(url)), options_(std::move(options)), resourceLoader_(std::make_shared<AVAssetResourceLoader>()) {}

AVURLAsset::~AVURLAsset() {
    if (loader_) loader_->cancel();
}

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const URL& url, Value options) {
    return std::make_shared<AVURLAsset>(url, std::move(options));
}

void AVURLAsset::startLoading() {
    std::weak_ptr<AVURLAsset> weak = std::static_pointer_cast<AVURLAsset>(shared_from_this());
    if (scripted_) {
        if (holdScriptedLoad_) return;  // the test releases it
        DispatchQueue::main()->async([weak] {
            auto self = weak.lock();
            if (!self) return;
            if (self->scriptedError_) {
                self->failLoading(self->scriptedError_);
            } else {
                self->finishLoading(self->scriptedContent_.value_or(MediaContent{}));
            }
        });
        return;
    }
    HLSLoader::Headers headers;
    Value fields = options_.isDictionary() ? options_[AVURLAssetHTTPHeaderFieldsKey] : Value();
    if (fields.isDictionary()) {
        for (const auto& [name, value] : fields.dictRef()) {
            if (value.isString()) headers.emplace_back(name, value.string());
        }
    }
    loader_ = HLSLoader::start(url_, std::move(headers), [weak](std::optional<MediaContent> content, ErrorPtr error) {
        auto self = weak.lock();
        if (!self) return;
        self->loader_.reset();
        if (content) {
            self->finishLoading(std::move(*content));
        } else {
            self->failLoading(std::move(error));
        }
    });
}

void AVURLAsset::stopLoading() {
    if (loader_) loader_->cancel();
    loader_.reset();
}

std::string AVURLAsset::description() const { return "<AVURLAsset: URL = " + url_.absoluteString() + ">"; }

}  // namespace platform
