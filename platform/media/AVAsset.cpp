#include "platform/media/AVAsset.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVURLAsset.h"

namespace platform {

AVAsset::~AVAsset() = default;

std::shared_ptr<AVURLAsset> AVAsset::assetWithURL(const URL& url) { return AVURLAsset::URLAssetWithURL(url); }

void AVAsset::loadValuesAsynchronouslyForKeys(const std::vector<std::string>&, std::function<void()> completion) {
    bool start = false;
    bool done = false;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::NotStarted) {
            state_ = State::Loading;
            start = true;
        }
        done = state_ == State::Loaded || state_ == State::Failed || state_ == State::Cancelled;
        if (completion && !done) completions_.push_back(completion);
    }
    if (done && completion) DispatchQueue::main()->async(std::move(completion));
    if (start) startLoading();
}

AVKeyValueStatus AVAsset::statusOfValueForKey(std::string_view, ErrorPtr* outError) const {
    std::lock_guard lock(mutex_);
    switch (state_) {
        case State::NotStarted: return AVKeyValueStatus::Unknown;
        case State::Loading: return AVKeyValueStatus::Loading;
        case State::Loaded: return AVKeyValueStatus::Loaded;
        case State::Cancelled: return AVKeyValueStatus::Cancelled;
        case State::Failed:
            if (outError) *outError = error_;
            return AVKeyValueStatus::Failed;
    }
    return AVKeyValueStatus::Unknown;
}

void AVAsset::cancelLoading() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Loading) return;
        state_ = State::Cancelled;
    }
    stopLoading();
    runCompletions();
}

void AVAsset::finishLoading(MediaContent content) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Loading) return;  // cancelled meanwhile
        content_ = std::move(content);
        state_ = State::Loaded;
    }
    runCompletions();
}

void AVAsset::failLoading(ErrorPtr error) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Loading) return;
        error_ = std::move(error);
        state_ = State::Failed;
    }
    runCompletions();
}

void AVAsset::runCompletions() {
    std::vector<std::function<void()>> completions;
    {
        std::lock_guard lock(mutex_);
        completions.swap(completions_);
    }
    for (auto& c : completions) DispatchQueue::main()->async(std::move(c));
}

std::optional<MediaContent> AVAsset::loadedContent() const {
    std::lock_guard lock(mutex_);
    return content_;
}

ErrorPtr AVAsset::loadError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

CMTime AVAsset::duration() const {
    std::lock_guard lock(mutex_);
    return content_ ? content_->duration : kCMTimeInvalid;
}

std::vector<AVAssetTrackPtr> AVAsset::tracks() const {
    std::lock_guard lock(mutex_);
    return content_ ? content_->tracks : std::vector<AVAssetTrackPtr>{};
}

std::vector<AVAssetTrackPtr> AVAsset::tracksWithMediaType(const std::string& mediaType) const {
    std::vector<AVAssetTrackPtr> result;
    for (const auto& t : tracks()) {
        if (t->mediaType() == mediaType) result.push_back(t);
    }
    return result;
}

bool AVAsset::isPlayable() const {
    std::lock_guard lock(mutex_);
    return content_ && content_->playable;
}

bool AVAsset::hasProtectedContent() const {
    std::lock_guard lock(mutex_);
    return content_ && !content_->keyURIs.empty();
}

std::vector<std::string> AVAsset::availableMediaCharacteristicsWithMediaSelectionOptions() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    if (!content_) return result;
    if (content_->audibleGroup) result.emplace_back(AVMediaCharacteristicAudible);
    if (content_->legibleGroup) result.emplace_back(AVMediaCharacteristicLegible);
    return result;
}

AVMediaSelectionGroupPtr AVAsset::mediaSelectionGroupForMediaCharacteristic(const std::string& characteristic) const {
    std::lock_guard lock(mutex_);
    if (!content_) return nullptr;
    if (characteristic == AVMediaCharacteristicLegible) return content_->legibleGroup;
    if (characteristic == AVMediaCharacteristicAudible) return content_->audibleGroup;
    return nullptr;
}

}  // namespace platform
