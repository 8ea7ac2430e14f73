#include "platform/media/MPNowPlayingInfoCenter.h"

#include "platform/foundation/Singleton.h"

namespace platform {

std::shared_ptr<MPNowPlayingInfoCenter> MPNowPlayingInfoCenter::defaultCenter() {
    static SharedInstance<MPNowPlayingInfoCenter> instance;
    return instance.get();
}

Value MPNowPlayingInfoCenter::nowPlayingInfo() const {
    std::lock_guard lock(mutex_);
    return info_.mutableCopy();
}

void MPNowPlayingInfoCenter::setNowPlayingInfo(const Value& info) {
    std::lock_guard lock(mutex_);
    info_ = info.isDictionary() ? info.mutableCopy() : Value();
    history_.push_back(info_);
}

std::vector<Value> MPNowPlayingInfoCenter::history() const {
    std::lock_guard lock(mutex_);
    return history_;
}

}  // namespace platform
