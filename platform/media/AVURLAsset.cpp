#include "platform/media/AVURLAsset.h"

#include <cctype>

#include "platform/foundation/Dispatch.h"
#include "platform/media/HLSLoader.h"
#include "platform/media/ProgressiveLoader.h"

namespace platform {

AVURLAsset::AVURLAsset(URL url, Value options)
    : url_(std::move(url)), options_(std::move(options)), resourceLoader_(std::make_shared<AVAssetResourceLoader>()) {}

namespace {

bool pathNamesPlaylist(const URL& url) {
    std::string path = url.path();
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "m3u8" || ext == "m3u";
}

}  // namespace

AVURLAsset::~AVURLAsset() {
    if (loader_) loader_->cancel();
    if (progressiveLoader_) progressiveLoader_->cancel();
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
    if (!url_.isHTTP() || pathNamesPlaylist(url_)) {
        startPlaylistLoad();
        return;
    }
    progressiveLoader_ = ProgressiveLoader::start(
        url_, headerFields(), [weak](std::optional<MediaContent> content, ErrorPtr error, bool isPlaylist) {
            auto self = weak.lock();
            if (!self) return;
            self->progressiveLoader_.reset();
            if (isPlaylist) {
                self->startPlaylistLoad();
            } else if (content) {
                self->finishLoading(std::move(*content));
            } else {
                self->failLoading(std::move(error));
            }
        });
}

std::vector<std::pair<std::string, std::string>> AVURLAsset::headerFields() const {
    std::vector<std::pair<std::string, std::string>> headers;
    Value fields = options_.isDictionary() ? options_[AVURLAssetHTTPHeaderFieldsKey] : Value();
    if (fields.isDictionary()) {
        for (const auto& [name, value] : fields.dictRef()) {
            if (value.isString()) headers.emplace_back(name, value.string());
        }
    }
    return headers;
}

void AVURLAsset::startPlaylistLoad() {
    std::weak_ptr<AVURLAsset> weak = std::static_pointer_cast<AVURLAsset>(shared_from_this());
    loader_ = HLSLoader::start(url_, headerFields(), [weak](std::optional<MediaContent> content, ErrorPtr error) {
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
    if (progressiveLoader_) progressiveLoader_->cancel();
    progressiveLoader_.reset();
}

std::string AVURLAsset::description() const { return "<AVURLAsset: URL = " + url_.absoluteString() + ">"; }

}  // namespace platform
