#include "common/utilities/ZTRDeviceUtility.h"

#include "platform/ui/UIDevice.h"

std::string ZTRDeviceUtility::deviceName() { return platform::UIDevice::currentDevice()->machineName(); }
