#include "platform/ui/CTTelephonyNetworkInfo.h"

#include <mutex>

#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

struct SubscriberCarrier {
    std::mutex mutex;
    std::shared_ptr<CTCarrier> carrier;
};

SubscriberCarrier& subscriberCarrier() {
    static SubscriberCarrier* state = [] {
        auto* made = new SubscriberCarrier;
        registerSingletonReset([made] {
            std::lock_guard lock(made->mutex);
            made->carrier.reset();
        });
        return made;
    }();
    return *state;
}

}  // namespace

std::shared_ptr<CTCarrier> CTTelephonyNetworkInfo::subscriberCellularProvider() const {
    std::lock_guard lock(subscriberCarrier().mutex);
    return subscriberCarrier().carrier;
}

void CTTelephonyNetworkInfo::setSubscriberCellularProvider(std::shared_ptr<CTCarrier> carrier) {
    std::lock_guard lock(subscriberCarrier().mutex);
    subscriberCarrier().carrier = std::move(carrier);
}

}  // namespace platform
