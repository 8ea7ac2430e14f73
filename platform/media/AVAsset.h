#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/media/AVAssetTrack.h"
#include "platform/media/AVMediaSelectionGroup.h"
#include "platform/media/CMTime.h"
#include "platform/media/MediaContent.h"

namespace platform {

class URL;
class AVURLAsset;

enum class AVKeyValueStatus { Unknown = 0, Loading = 1, Loaded = 2, Failed = 3, Cancelled = 4 };

// A timed media resource. Its values ("duration", "tracks", "playable", the
// media selection groups) load together, asynchronously, the first time any
// of them is asked to load; until then they read as not known (an invalid
// duration, no tracks).
class AVAsset : public Object {
public:
    ~AVAsset() override;
    static std::shared_ptr<AVURLAsset> assetWithURL(const URL& url);

    // Starts loading when it has not started; the completion runs on the main
    // queue once the values are loaded, failed or cancelled (also when they
    // already were).
    void loadValuesAsynchronouslyForKeys(const std::vector<std::string>& keys, std::function<void()> completion);
    AVKeyValueStatus statusOfValueForKey(std::string_view key, ErrorPtr* outError = nullptr) const;
    // Stops a load in progress; waiting completions run with the status cancelled.
    void cancelLoading();

    CMTime duration() const;
    std::vector<AVAssetTrackPtr> tracks() const;
    std::vector<AVAssetTrackPtr> tracksWithMediaType(const std::string& mediaType) const;
    bool isPlayable() const;
    bool hasProtectedContent() const;
    // AVMediaCharacteristicLegible / AVMediaCharacteristicAudible when the asset offers such options.
    std::vector<std::string> availableMediaCharacteristicsWithMediaSelectionOptions() const;
    AVMediaSelectionGroupPtr mediaSelectionGroupForMediaCharacteristic(const std::string& characteristic) const;

    std::string className() const override { return "AVAsset"; }

    // --- for the engine ---
    // The loaded content; nothing before loading has succeeded.
    std::optional<MediaContent> loadedContent() const;
    ErrorPtr loadError() const;

protected:
    AVAsset() = default;
    // Fetches whatever the subclass needs and ends with finishLoading or failLoading (on the main queue).
    virtual void startLoading() = 0;
    // Stops the subclass's work in flight.
    virtual void stopLoading() {}
    void finishLoading(MediaContent content);
    void failLoading(ErrorPtr error);

private:
    enum class State { NotStarted, Loading, Loaded, Failed, Cancelled };
    void runCompletions();

    mutable std::mutex mutex_;
    State state_ = State::NotStarted;
    std::optional<MediaContent> content_;
    ErrorPtr error_;
    std::vector<std::function<void()>> completions_;
};

using AVAssetPtr = std::shared_ptr<AVAsset>;

}  // namespace platform
