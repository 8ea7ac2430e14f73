#include "platform/ui/UIDevice.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIScreen.h"

namespace platform {

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static SharedInstance<UIDevice> instance;
    return instance.get();
}

void UIDevice::configure(UIUserInterfaceIdiom idiom) {
    auto device = currentDevice();
    auto screen = UIScreen::mainScreen();
    device->idiom_ = idiom;
    if (idiom == UIUserInterfaceIdiom::Pad) {
        device->model_ = "iPad";
        device->machine_ = "iPad6,3";
        screen->setSize(768, 1024);
    } else {
        device->model_ = "iPhone";
        device->machine_ = "iPhone8,1";
        screen->setSize(375, 667);
    }
    screen->setScale(2);
}

void UIDevice::setOrientation(UIDeviceOrientation orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification,
                                             Value(std::static_pointer_cast<Object>(shared_from_this())));
}

}  // namespace platform
