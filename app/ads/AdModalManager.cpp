/*
 * Forwards a request to the shared sponsorship service and folds its two callbacks into one block.
 * Success passes the value at "response.info" with a null error; failure passes an empty value
 * with the error.
 */
#include "ads/AdModalManager.h"

#include "platform/foundation/Log.h"
#include "services/ZTRSponsershipService.h"

using platform::Value;

void AdModalManager::loadModel(const Type& type, InfoBlock block) {
    ZTRSponsershipService::sharedService()->requestService(
        type,
        [block](const platform::HTTPTaskPtr&, const Value& response) {
            ZTR_LOG(DEBUG, "responseObject: %@", response);
            if (block) block(lenientFeedValue(response, "response.info"), nullptr);
        },
        [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", Value(error));
            if (block) block(Value(), error);
        });
}
