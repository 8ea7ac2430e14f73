/*
 * Records review requests and product loads, answers the loads from KitScript, and shows a plain
 * product page with a Done button. The page's controller stores the product identifier when a load
 * is requested and reads it when its view loads, so the request has to come first for the label to
 * show it.
 */
#include "platform/kits/StoreReviewKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIView.h"

namespace platform {
namespace {

constexpr const char* kStoreReviewKitName = "StoreReview";

// shared() and setShared() use this one slot, so a replaced kit is what the next shared() call
// returns.
SharedInstance<StoreReviewKit>& storeReviewSlot() {
    static SharedInstance<StoreReviewKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<StoreReviewKit> StoreReviewKit::shared() { return storeReviewSlot().get(); }

void StoreReviewKit::setShared(std::shared_ptr<StoreReviewKit> kit) { storeReviewSlot().set(std::move(kit)); }

// Leaves a record and nothing more; the caller gets no answer.
void StoreReviewKit::requestReview() { KitRecorder::shared()->record(kStoreReviewKitName, "requestReview"); }

// The completion arrives through the main queue after the scripted delay. It may be empty, and an
// error is passed only for a failed answer.
void StoreReviewKit::loadProduct(const std::string& storeIdentifier, ProductCompletion completion) {
    KitRecorder::shared()->record(kStoreReviewKitName, "loadProduct", {Value(storeIdentifier)});
    auto answer = KitScript::shared()->next(kStoreReviewKitName, "loadProduct");
    KitScript::deliver(DispatchQueue::main(), answer.delay, [answer, completion = std::move(completion)] {
        if (completion) completion(answer.succeeded(), answer.failed() ? answer.error : nullptr);
    });
}

void StoreProductViewController::loadProductWithParameters(const Value& parameters,
                                                           StoreReviewKit::ProductCompletion completion) {
    // Parameters that are not a dictionary are never indexed; they give an empty Value.
    Value identifier = parameters.isDictionary() ? parameters[kStoreProductParameterITunesItemIdentifier] : Value();
    // Identifiers that are not strings, such as numbers, are turned into text.
    productIdentifier_ = identifier.isString() ? identifier.string() : identifier.stringValue();
    StoreReviewKit::shared()->loadProduct(productIdentifier_, std::move(completion));
}

void StoreProductViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto label = std::make_shared<UILabel>(CGRectMake(20, 80, 300, 40));
    label->setText("App Store: app " + productIdentifier_);
    view()->addSubview(label);
    // The view owns the button and the controller owns the view, so a strong capture would form a
    // cycle and keep all three alive.
    std::weak_ptr<StoreProductViewController> weak = shared<StoreProductViewController>();
    auto doneButton = std::make_shared<UIButton>(CGRectMake(20, 30, 80, 40));
    doneButton->setTitle("Done");
    doneButton->addTarget(
        [weak](UIControl&) {
            if (auto self = weak.lock()) self->done();
        },
        UIControlEventTouchUpInside, "done");
    view()->addSubview(doneButton);
}

// Does not dismiss the page itself; that is left to the delegate.
void StoreProductViewController::done() {
    KitRecorder::shared()->record(kStoreReviewKitName, "productSheetDone", {Value(productIdentifier_)});
    if (auto delegate = delegate_.lock()) delegate->productViewControllerDidFinish(*this);
}

}  // namespace platform
