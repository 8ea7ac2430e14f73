#include "platform/ui/UIScreen.h"

#include "platform/foundation/Singleton.h"

namespace platform {

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
    static SharedInstance<UIScreen> instance;
    return instance.get();
}

CGRect UIScreen::nativeBounds() const {
    double w = bounds_.size.width;
    double h = bounds_.size.height;
    if (w > h) std::swap(w, h);
    return CGRectMake(0, 0, w * scale_, h * scale_);
}

}  // namespace platform
