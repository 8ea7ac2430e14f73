#include "platform/kits/PushBackEndKit.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kPushBackEndKitName = "PushBackEnd";

SharedInstance<PushBackEndKit>& pushBackEndSlot() {
    static SharedInstance<PushBackEndKit> slot;
    return slot;
}

std::string pushTokenHex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

Value pushChannelList(const std::vector<std::string>& channels) {
    Value list = Value::array();
    for (const auto& channel : channels) list.push(Value(channel));
    return list;
}

void recordPush(const std::string& operation, Array arguments = {}) {
    KitRecorder::shared()->record(kPushBackEndKitName, operation, std::move(arguments));
}

}  // namespace

void PushInstallation::setDeviceTokenFromData(const std::string& token) {
    deviceToken_ = token;
    recordPush("setDeviceTokenFromData", {Value(pushTokenHex(token))});
}

void PushInstallation::setChannels(std::vector<std::string> channels) {
    channels_ = std::move(channels);
    recordPush("setChannels", {pushChannelList(channels_)});
}

void PushInstallation::addUniqueChannel(const std::string& channel) {
    if (std::find(channels_.begin(), channels_.end(), channel) == channels_.end()) channels_.push_back(channel);
    recordPush("addUniqueChannel", {Value(channel)});
}

void PushInstallation::removeChannel(const std::string& channel) {
    std::erase(channels_, channel);
    recordPush("removeChannel", {Value(channel)});
}

void PushInstallation::setBadge(long badge) {
    badge_ = badge;
    recordPush("setBadge", {Value(badge)});
}

Value PushInstallation::state() const {
    return Value::dictionary(
        {{"deviceToken", Value(pushTokenHex(deviceToken_))}, {"channels", pushChannelList(channels_)}, {"badge", Value(badge_)}});
}

void PushInstallation::saveInBackground(SaveCompletion completion) {
    Value sent = state();
    recordPush("saveInBackground", {sent.deepCopy()});
    auto answer = KitScript::shared()->next(kPushBackEndKitName, "saveInBackground");
    auto self = std::static_pointer_cast<PushInstallation>(shared_from_this());
    KitScript::deliver(DispatchQueue::main(), answer.delay, [self, sent, answer, completion = std::move(completion)] {
        if (answer.succeeded()) self->saved_ = sent;
        if (completion) completion(answer.succeeded(), answer.failed() ? answer.error : nullptr);
    });
}

void PushInstallation::saveEventually() {
    saved_ = state();
    recordPush("saveEventually", {saved_.deepCopy()});
}

std::shared_ptr<PushBackEndKit> PushBackEndKit::shared() { return pushBackEndSlot().get(); }

void PushBackEndKit::setShared(std::shared_ptr<PushBackEndKit> kit) { pushBackEndSlot().set(std::move(kit)); }

void PushBackEndKit::initialize(const std::string& applicationId, const std::string& serverURL) {
    initialized_ = true;
    applicationId_ = applicationId;
    serverURL_ = serverURL;
    recordPush("initialize", {Value(kKitRedactedSecret), Value(serverURL)});
}

void PushBackEndKit::trackAppOpened(const Value& launchOptions) {
    recordPush("trackAppOpened", {launchOptions.deepCopy()});
}

std::shared_ptr<PushInstallation> PushBackEndKit::currentInstallation() {
    if (!installation_) installation_ = std::make_shared<PushInstallation>();
    return installation_;
}

}  // namespace platform
