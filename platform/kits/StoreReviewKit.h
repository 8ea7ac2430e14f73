#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

// The store kit as the app uses it: asking for a rating, and loading an
// app's product page (by its store id) to show in the app. The default
// records every call in the KitRecorder under "StoreReview"; a product
// page loads on the main queue as scripted for ("StoreReview",
// "loadProduct"): success loads it, failure hands its error over, no fill
// finds no such product (not loaded, no error).
class StoreReviewKit {
public:
    using ProductCompletion = std::function<void(bool loaded, const ErrorPtr& error)>;

    virtual ~StoreReviewKit() = default;
    static std::shared_ptr<StoreReviewKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<StoreReviewKit> kit);

    virtual void requestReview();
    // loadProductWithParameters:completionBlock: with the store identifier.
    virtual void loadProduct(const std::string& storeIdentifier, ProductCompletion completion);
};

}  // namespace platform
