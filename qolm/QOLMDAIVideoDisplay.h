#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/kits/ImaKit.h"

// What the display passes on: implemented by the dynamic-ad-insertion provider.
class QOLMDAIVideoDisplayDelegate {
public:
    virtual ~QOLMDAIVideoDisplayDelegate() = default;
    // The stitched stream's URL (none when the kit gave no usable URL).
    virtual void daiRequestedLoadOfURL(const std::optional<std::string>& url) = 0;
    virtual void daiRequestedPlay() = 0;
    virtual void daiRequestedPause() = 0;
};

// The video display handed to the ad kit with a stream request. It plays
// nothing itself: the kit's load, play and pause go to daiDelegate (the
// provider, which plays the stream on the framework's player); it keeps the
// kit's video-display delegate, to which the provider reports progress and
// timed metadata with the display as sender. Both references are weak.
// Calls pass on synchronously, on the caller's thread; a call while no
// daiDelegate is set does nothing.
class QOLMDAIVideoDisplay : public platform::Object, public platform::IMAVideoDisplay {
public:
    QOLMDAIVideoDisplay() = default;

    std::shared_ptr<QOLMDAIVideoDisplayDelegate> daiDelegate() const { return daiDelegate_.lock(); }
    void setDaiDelegate(std::weak_ptr<QOLMDAIVideoDisplayDelegate> delegate) { daiDelegate_ = std::move(delegate); }

    // --- IMAVideoDisplay ---
    std::shared_ptr<platform::IMAVideoDisplayDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<platform::IMAVideoDisplayDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }
    // Always 0; setting it does nothing.
    float volume() const override { return 0; }
    void setVolume(float) override {}
    // The subtitles are not used.
    void loadStream(const platform::Value& streamURL, const platform::Value& subtitles) override;
    void loadURL(const platform::Value& streamURL, const platform::Value& subtitles) override;
    void load(const platform::Value& streamURL) override;
    void play() override;
    void pause() override;
    void reset() override {}
    double currentMediaTime() const override { return 0; }
    double totalMediaTime() const override { return 0; }
    double bufferedMediaTime() const override { return 0; }
    bool isPlaying() const override { return false; }

    std::string className() const override { return "QOLMDAIVideoDisplay"; }

private:
    std::weak_ptr<QOLMDAIVideoDisplayDelegate> daiDelegate_;
    std::weak_ptr<platform::IMAVideoDisplayDelegate> delegate_;
};

using QOLMDAIVideoDisplayPtr = std::shared_ptr<QOLMDAIVideoDisplay>;
