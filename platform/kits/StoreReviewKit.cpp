#include "platform/kits/StoreReviewKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kStoreReviewKitName = "StoreReview";

SharedInstance<StoreReviewKit>& storeReviewSlot() {
    static SharedInstance<StoreReviewKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<StoreReviewKit> StoreReviewKit::shared() { return storeReviewSlot().get(); }

void StoreReviewKit::setShared(std::shared_ptr<StoreReviewKit> kit) { storeReviewSlot().set(std::move(kit)); }

void StoreReviewKit::requestReview() { KitRecorder::shared()->record(kStoreReviewKitName, "requestReview"); }

void StoreReviewKit::loadProduct(const std::string& storeIdentifier, ProductCompletion completion) {
    KitRecorder::shared()->record(kStoreReviewKitName, "loadProduct", {Value(storeIdentifier)});
    auto answer = KitScript::shared()->next(kStoreReviewKitName, "loadProduct");
    KitScript::deliver(DispatchQueue::main(), answer.delay, [answer, completion = std::move(completion)] {
        if (completion) completion(answer.succeeded(), answer.failed() ? answer.error : nullptr);
    });
}

}  // namespace platform
