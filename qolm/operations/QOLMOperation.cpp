#include "QOLMOperation.h"

#include "QOLMConstants.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"

platform::Value QOLMOperation::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

void QOLMOperation::setInfo(const platform::Value& info) {
    platform::Value copy = info.isDictionary() ? info.deepCopy() : platform::Value();
    std::lock_guard lock(mutex_);
    info_ = std::move(copy);
}

std::optional<std::string> QOLMOperation::notificationName() const {
    std::lock_guard lock(mutex_);
    return notificationName_;
}

void QOLMOperation::setNotificationName(std::optional<std::string> name) {
    std::lock_guard lock(mutex_);
    notificationName_ = std::move(name);
}

void QOLMOperation::main() {
    if (isCancelled()) setInfo({});
}

void QOLMOperation::notifyListeners() {
    std::optional<std::string> name = notificationName();
    if (!name) return;
    platform::Value current = info();
    platform::Value userInfo = platform::Value::dictionary();
    if (current.isDictionary()) userInfo.set(kQOLMOperationUserInfoKey, current.deepCopy());
    platform::NotificationCenter::defaultCenter().post(*name, platform::Value(shared_from_this()), userInfo);
}

void QOLMOperation::reportErrorWithCode(std::int64_t code, const std::string& description) {
    if (isCancelled()) return;
    auto error = platform::makeError(className(), code, description);
    platform::Value userInfo = platform::Value::dictionary();
    if (platform::OperationQueue* queue = platform::OperationQueue::current())
        userInfo.set(kQOLOperationQueueName, queue->name());
    platform::DispatchQueue::main()->async([error, userInfo] {
        platform::NotificationCenter::defaultCenter().post(kQOLOperationErrorNotification, platform::Value(error),
                                                           userInfo);
    });
    if (code < 200) cancel();
}

void QOLMOperation::handleError(const platform::Value& error) {
    if (isCancelled() || !error.isDictionary()) return;
    platform::Value description = error["Description"];
    reportErrorWithCode(error["ErrorEvent"].integerValue(), description.isString() ? description.string() : "");
}

void QOLMOperation::handleErrorAndCancel(const platform::Value& error) { handleError(error); }
