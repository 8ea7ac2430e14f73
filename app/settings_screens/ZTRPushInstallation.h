#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

// The current installation of the hosted push back-end, as far as the
// settings screens use it: its "channels" list and saving it. The default
// keeps the list in memory and records each save in the KitRecorder under
// "PushBackend" ("saveInBackground" with the channels); the program or a
// test may put the push kit's own installation in its place.
class ZTRPushInstallation {
public:
    virtual ~ZTRPushInstallation() = default;
    static std::shared_ptr<ZTRPushInstallation> currentInstallation();
    // nullptr restores the default.
    static void setCurrentInstallation(std::shared_ptr<ZTRPushInstallation> installation);

    // An array of texts, empty when none were set.
    virtual platform::Value channels() const;
    virtual void setChannels(platform::Value channels);
    // addUniqueObject:forKey: "channels" / removeObject:forKey: "channels".
    virtual void addUniqueChannel(const std::string& channel);
    virtual void removeChannel(const std::string& channel);
    // Not checked by its callers.
    virtual void saveInBackground();

private:
    platform::Value channels_ = platform::Value::array();
};
