#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Value.h"

// Name and userInfo key of the error notification of a fetch operation.
inline constexpr const char* kQOLOperationErrorNotification = "kQOLOperationErrorNotification";
inline constexpr const char* kQOLOperationQueueName = "kQOLOperationQueueName";

// The base of the framework's fetch operations: a document is fetched and
// parsed on a provider's operation queue, the result lands in `info`, and
// listeners hear of it through a notification named by the creator.
//
// Errors are {"ErrorEvent": code, "Description": text}: every error is posted
// on the main queue as "kQOLOperationErrorNotification"; a code below 200 also
// cancels the operation, which then never announces completion.
class QOLMOperation : public platform::Operation {
public:
    QOLMOperation() = default;
    explicit QOLMOperation(const platform::Value& info) { setInfo(info); }

    // The result; a copy of the dictionary given (anything else clears it).
    platform::Value info() const;
    void setInfo(const platform::Value& info);
    // Set by the creator before the operation is queued.
    std::optional<std::string> notificationName() const;
    void setNotificationName(std::optional<std::string> name);

    // The base only clears `info` when the operation was cancelled;
    // subclasses fetch and parse, then call it.
    void main() override;
    // Posts `notificationName` synchronously on this thread, object the
    // operation, userInfo {kQOLMOperationUserInfoKey: a copy of info} (empty
    // when info is none). Nothing is posted while no name is set.
    void notifyListeners();
    // Nothing once cancelled. Otherwise posts the error (domain: the
    // operation's class name) on the main queue with the name of the queue
    // the operation runs on, then cancels the operation for codes below 200.
    void reportErrorWithCode(std::int64_t code, const std::string& description);
    // Read "ErrorEvent" and "Description" and report them (when not cancelled).
    void handleError(const platform::Value& error);
    // The same: whether the operation is cancelled follows from the code alone.
    void handleErrorAndCancel(const platform::Value& error);

    std::string className() const override { return "QOLMOperation"; }

private:
    mutable std::mutex mutex_;
    platform::Value info_;
    std::optional<std::string> notificationName_;
};

using QOLMOperationPtr = std::shared_ptr<QOLMOperation>;
