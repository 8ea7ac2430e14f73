/*
 * Calls the bar hook with force on at each appearance, and at each disappearance clears the bar's
 * title image unless the device is a pad.
 */
#include "base/ZTRDoorBaseViewController.h"

#include "common/utilities/ZTRNavigationBarUtility.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"

void ZTRDoorBaseViewController::viewWillAppear(bool animated) {
    ZTRBaseViewController::viewWillAppear(animated);
    updateNavigationBar(true);
}

void ZTRDoorBaseViewController::viewWillDisappear(bool animated) {
    ZTRBaseViewController::viewWillDisappear(animated);
    if (platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad) return;
    auto navigation = navigationController();
    // Without a navigation controller there is no bar to clear.
    if (navigation) ZTRNavigationBarUtility::barImage(nullptr, navigation->navigationBar());
}
