#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

enum class UIUserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

enum class UIDeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

inline constexpr const char* UIDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

// The device (the platform's UIDevice). The idiom may be unspecified: it is
// not a pad (isPad) and not a phone (isPhone), so it takes the pad's values
// where the app asks "the phone or any other idiom" and the phone's where it
// asks "the pad or any other idiom".
class UIDevice : public Object {
public:
    static std::shared_ptr<UIDevice> currentDevice();
    // Sets the idiom together with the model, machine name and main-screen
    // size of a typical device of that kind (phone 375 x 667, pad 768 x 1024, scale 2).
    static void configure(UIUserInterfaceIdiom idiom);

    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }
    // A pad only when the idiom says so.
    bool isPad() const { return idiom_ == UIUserInterfaceIdiom::Pad; }
    // A phone only when the idiom says so.
    bool isPhone() const { return idiom_ == UIUserInterfaceIdiom::Phone; }

    const std::string& model() const { return model_; }  // "iPhone", "iPad", "iPod touch"
    void setModel(std::string model) { model_ = std::move(model); }
    const std::string& systemName() const { return systemName_; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The kernel's machine name of the device, such as "iPhone8,1".
    const std::string& machineName() const { return machine_; }
    void setMachineName(std::string machine) { machine_ = std::move(machine); }
    const std::string& name() const { return name_; }
    const std::string& identifierForVendor() const { return vendorId_; }

    UIDeviceOrientation orientation() const { return orientation_; }
    // Turns the device: posts UIDeviceOrientationDidChangeNotification when the orientation changes.
    void setOrientation(UIDeviceOrientation orientation);
    void beginGeneratingDeviceOrientationNotifications() { ++orientationObservers_; }
    void endGeneratingDeviceOrientationNotifications() {
        if (orientationObservers_ > 0) --orientationObservers_;
    }
    bool isGeneratingDeviceOrientationNotifications() const { return orientationObservers_ > 0; }

    std::string className() const override { return "UIDevice"; }

private:
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::Phone;
    std::string model_ = "iPhone";
    std::string systemName_ = "iOS";
    std::string systemVersion_ = "11.4";
    std::string machine_ = "iPhone8,1";
    std::string name_ = "ZTR Test Device";
    std::string vendorId_ = "5E1F0C4A-3B2D-4E8F-9A61-7C0D2B3E4F50";
    UIDeviceOrientation orientation_ = UIDeviceOrientation::Portrait;
    int orientationObservers_ = 0;
};

}  // namespace platform
