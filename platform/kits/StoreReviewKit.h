#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"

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

// The store's product sheet (the platform's product view controller): it
// loads an app's page by the store identifier under the parameter key and,
// once shown, closes through its own Done button, which tells its delegate.
// It asks the store kit for the product, so tests see the identifier there.
inline constexpr const char* kStoreProductParameterITunesItemIdentifier = "id";

class StoreProductViewController;

class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) {}
};

class StoreProductViewController : public UIViewController {
public:
    void setDelegate(const std::shared_ptr<StoreProductViewControllerDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // loadProductWithParameters:completionBlock:
    void loadProductWithParameters(const Value& parameters, StoreReviewKit::ProductCompletion completion);
    const std::string& productIdentifier() const { return productIdentifier_; }
    // The sheet's own Done button.
    void done();

    void viewDidLoad() override;
    std::string className() const override { return "SKStoreProductViewController"; }

private:
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    std::string productIdentifier_;
};

}  // namespace platform
