#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "QOLMPlatformModel.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMResourceProvider.h"
#include "platform/foundation/NotificationCenter.h"

// The provider of a video that lives on the media platform: it resolves the
// configuration's PID through the platform's SMIL document (one
// QOLMPlatformOperation per load), keeps the resulting QOLMPlatformModel,
// announces it as kQOLMDidLoadPlatformMetadata and tells its delegate that the
// resource is loaded; the content item then plays the model's content URL.
// Ad providers wrap one to learn the content URL and the ad call.
//
// Failures reach the delegate as playbackFailedWithError, in kQOLMErrorDomain:
// -3001 "No PID provided for the platform call" at once, and the load's fatal
// errors (fetch 106, no SMIL 101, no content URL 106, and what the document
// reports itself: 102 geo block, 107) with the operation's code and
// description. Nothing is reported after cleanup().
//
// Used on the main thread; the model is replaced on the main queue, in the
// same task that announces it.
class QOLMPlatformResourceProvider : public QOLMResourceProvider {
public:
    // The completion notification name of this provider's operations.
    static constexpr const char* kLoadCompletionNotificationName = "PlatformLoadComplete";

    // initWithResourceConfiguration:. nullptr for any configuration other than
    // exactly a QOLMPlatformResourceConfiguration.
    static std::shared_ptr<QOLMPlatformResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMPlatformResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    // The model of the last completed load; none before, after a load without
    // one, and after cleanup().
    QOLMPlatformModelPtr model() const;
    void setModel(QOLMPlatformModelPtr model);
    // The configuration given at creation.
    const std::shared_ptr<QOLMPlatformResourceConfiguration>& platformResourceConfig() const {
        return platformResourceConfig_;
    }

    // Posts kQOLMReourceLoadKickedOff, then queues a SMIL load; without a PID
    // the delegate gets error -3001 instead. Every call starts a load of its own.
    void kickOffResourceLoad() override;
    // A new content item for the model's content URL, with this provider as
    // its delegate; nullptr without a model or URL.
    std::shared_ptr<QOLMPlayerItem> resourcePlayerItem() override;
    std::optional<std::string> resolvedContentURLString() override;
    // The content URL's path extension ("m3u8"); nothing without a URL.
    std::optional<std::string> assetType() override;
    // The configured sidecar URL when set (even ""), else the SMIL document's.
    std::optional<std::string> resolvedClosedCaptionURLString() override;
    // The base filling, then PID, the SMIL call template, the model, the
    // content title and the configured ad call.
    void applyModelToSnapshot(QOLMSnapshot& snapshot) override;
    // Ends every observation (loads still running are no longer heard) and drops the model.
    void cleanup() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    // The completion of one operation (on the operation's thread): the new
    // model is handed to the main queue, which installs it, posts
    // kQOLMDidLoadPlatformMetadata and tells the delegate.
    void resourceLoadCompleted(const platform::Notification& notification);

    std::string className() const override { return "QOLMPlatformResourceProvider"; }

private:
    // Hands the model a completion carries to the main queue, without taking
    // the provider on the operation's thread.
    static void scheduleLoadedModel(std::weak_ptr<platform::Object> provider, const platform::Notification& notification);
    void installLoadedModel(const QOLMPlatformModelPtr& model);
    void observeOperationErrors();
    void operationFailed(const platform::Notification& notification);
    // To the delegate, unless cleanup() came after the last kick-off.
    void reportLoadFailure(const platform::ErrorPtr& error);

    std::shared_ptr<QOLMPlatformResourceConfiguration> platformResourceConfig_;

    mutable std::mutex modelMutex_;
    QOLMPlatformModelPtr model_;
    bool observingOperationErrors_ = false;
    // Set by cleanup(), cleared by the next kick-off: what a load reports
    // meanwhile concerns no playback.
    std::atomic<bool> loadsDropped_{false};
};

using QOLMPlatformResourceProviderPtr = std::shared_ptr<QOLMPlatformResourceProvider>;
