#include "settings_screens/ZTRPushInstallation.h"

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

using platform::Value;

namespace {

platform::SharedInstance<ZTRPushInstallation>& pushInstallationInstance() {
    static platform::SharedInstance<ZTRPushInstallation> instance;
    return instance;
}

}  // namespace

std::shared_ptr<ZTRPushInstallation> ZTRPushInstallation::currentInstallation() {
    return pushInstallationInstance().get();
}

void ZTRPushInstallation::setCurrentInstallation(std::shared_ptr<ZTRPushInstallation> installation) {
    pushInstallationInstance().set(std::move(installation));
}

Value ZTRPushInstallation::channels() const { return channels_; }

void ZTRPushInstallation::setChannels(Value channels) {
    channels_ = channels.isArray() ? channels.mutableCopy() : Value::array();
}

void ZTRPushInstallation::addUniqueChannel(const std::string& channel) {
    for (const auto& existing : channels_.arrayRef())
        if (existing == Value(channel)) return;
    channels_.push(Value(channel));
}

void ZTRPushInstallation::removeChannel(const std::string& channel) {
    Value kept = Value::array();
    for (const auto& existing : channels_.arrayRef())
        if (existing != Value(channel)) kept.push(existing);
    channels_ = kept;
}

void ZTRPushInstallation::saveInBackground() {
    platform::KitRecorder::shared()->record("PushBackend", "saveInBackground", {channels_.deepCopy()});
}
