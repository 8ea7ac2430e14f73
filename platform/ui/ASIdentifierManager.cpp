#include "platform/ui/ASIdentifierManager.h"

#include "platform/foundation/Singleton.h"

namespace platform {

std::shared_ptr<ASIdentifierManager> ASIdentifierManager::sharedManager() {
    static SharedInstance<ASIdentifierManager> instance;
    return instance.get();
}

std::string ASIdentifierManager::advertisingIdentifier() const {
    return trackingEnabled_ ? identifier_ : "00000000-0000-0000-0000-000000000000";
}

}  // namespace platform
