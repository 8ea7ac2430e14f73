#include "platform/ui/UIActivityViewController.h"

#include <algorithm>

#include "platform/ui/UIDevice.h"

namespace platform {

UIActivityViewController::UIActivityViewController(std::vector<Value> activityItems, std::vector<Value> applicationActivities)
    : items_(std::move(activityItems)), activities_(std::move(applicationActivities)) {
    if (UIDevice::currentDevice()->isPad()) setModalPresentationStyle(UIModalPresentationStyle::Popover);
}

std::vector<std::string> UIActivityViewController::offeredActivityTypes() const {
    static const char* common[] = {UIActivityTypeAirDrop,         UIActivityTypeMessage,        UIActivityTypeMail,
                                   UIActivityTypePostToFacebook,  UIActivityTypePostToTwitter,  UIActivityTypePostToWeibo,
                                   UIActivityTypeCopyToPasteboard, UIActivityTypeAddToReadingList, UIActivityTypePrint,
                                   UIActivityTypeAssignToContact, UIActivityTypeSaveToCameraRoll};
    std::vector<std::string> out;
    for (const char* type : common)
        if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end()) out.emplace_back(type);
    return out;
}

void UIActivityViewController::finish(const std::string& activityType, bool completed, ErrorPtr error) {
    auto self = shared<UIActivityViewController>();
    auto run = [self, activityType, completed, error] {
        if (self->completion_) self->completion_(activityType, completed, Value(), error);
    };
    if (presentingViewController()) dismissViewControllerAnimated(false, run);
    else run();
}

}  // namespace platform
