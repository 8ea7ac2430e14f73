#include "platform/ui/UIStoryboardSegue.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIView.h"

namespace platform {

UIStoryboardSegue::UIStoryboardSegue(std::string identifier, const std::shared_ptr<UIViewController>& source,
                                     std::shared_ptr<UIViewController> destination, UIStoryboardSegueKind kind)
    : identifier_(std::move(identifier)), source_(source), destination_(std::move(destination)), kind_(kind) {}

void UIStoryboardSegue::perform() {
    auto source = source_.lock();
    if (!source || !destination_) return;
    switch (kind_) {
        case UIStoryboardSegueKind::Show:
            if (auto nav = source->navigationController()) nav->pushViewController(destination_, animates_);
            else source->presentViewController(destination_, animates_);
            break;
        case UIStoryboardSegueKind::Push: {
            auto nav = std::dynamic_pointer_cast<UINavigationController>(source);
            if (!nav) nav = source->navigationController();
            if (!nav)
                throw Exception("NSGenericException", "Push segues can only be used when the source controller is "
                                                      "managed by an instance of UINavigationController.");
            nav->pushViewController(destination_, animates_);
            break;
        }
        case UIStoryboardSegueKind::Modal:
            source->presentViewController(destination_, animates_);
            break;
        case UIStoryboardSegueKind::Popover: {
            destination_->setModalPresentationStyle(UIModalPresentationStyle::Popover);
            auto popover = destination_->popoverPresentationController();
            auto anchorView = std::dynamic_pointer_cast<UIView>(anchor_.lock());
            if (popover && !popover->sourceView()) {
                popover->setSourceView(anchorView ? anchorView : source->view());
                if (anchorView) popover->setSourceRect(anchorView->bounds());
            }
            source->presentViewController(destination_, animates_);
            break;
        }
        case UIStoryboardSegueKind::Embed: {
            source->addChildViewController(destination_);
            auto root = source->view();
            auto container = containerTag_ != 0 ? root->viewWithTag(containerTag_) : nullptr;
            if (!container) container = root;
            auto child = destination_->view();
            child->setFrame(container->bounds());
            container->addSubview(child);
            destination_->didMoveToParentViewController(source.get());
            break;
        }
        case UIStoryboardSegueKind::Custom:
            break;  // a custom class draws its own transition
    }
}

}  // namespace platform
