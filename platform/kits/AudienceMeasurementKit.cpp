/*
 * Keeps the added publisher configurations in call order beside a started flag, and mirrors both
 * operations into the shared KitRecorder. Callers reach the kit through one process-wide slot,
 * which setShared can refill. start() does not depend on a client having been added.
 */
#include "platform/kits/AudienceMeasurementKit.h"

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kAudienceMeasurementKitName = "AudienceMeasurement";

SharedInstance<AudienceMeasurementKit>& audienceMeasurementSlot() {
    static SharedInstance<AudienceMeasurementKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<AudienceMeasurementKit> AudienceMeasurementKit::shared() { return audienceMeasurementSlot().get(); }

void AudienceMeasurementKit::setShared(std::shared_ptr<AudienceMeasurementKit> kit) {
    audienceMeasurementSlot().set(std::move(kit));
}

void AudienceMeasurementKit::addClient(const AudiencePublisherConfiguration& publisher) {
    // The stored copy keeps the real secret, readable through clients(), while the recorded
    // arguments carry a placeholder. Adding the same publisher twice stores it twice.
    clients_.push_back(publisher);
    KitRecorder::shared()->record(kAudienceMeasurementKitName, "addClient",
                                  {Value(publisher.publisherId), Value(kKitRedactedSecret), Value(publisher.applicationName),
                                   Value(publisher.usagePropertiesAutoUpdateMode),
                                   Value(publisher.usagePropertiesAutoUpdateInterval)});
}

void AudienceMeasurementKit::start() {
    started_ = true;
    KitRecorder::shared()->record(kAudienceMeasurementKitName, "start");
}

}  // namespace platform
