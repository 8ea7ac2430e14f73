#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// This device's installation at the hosted push back-end: its device token,
// the channels it listens to and its badge number. Changes are local until
// saved. Every change and save is recorded under "PushBackEnd"; a save
// answers as scripted for ("PushBackEnd", "saveInBackground"): success by
// default, a failure leaves the saved state as it was. Main thread.
class PushInstallation : public Object {
public:
    using SaveCompletion = std::function<void(bool succeeded, const ErrorPtr& error)>;

    // The token bytes as the system hands them over.
    void setDeviceTokenFromData(const std::string& token);
    const std::string& deviceToken() const { return deviceToken_; }
    const std::vector<std::string>& channels() const { return channels_; }
    void setChannels(std::vector<std::string> channels);
    // addUniqueObject:forKey:"channels"
    void addUniqueChannel(const std::string& channel);
    // removeObject:forKey:"channels"
    void removeChannel(const std::string& channel);
    long badge() const { return badge_; }
    void setBadge(long badge);

    // The save's answer comes on the main queue.
    virtual void saveInBackground(SaveCompletion completion = {});
    // Saved when the back-end can be reached; the stand-in saves at once.
    virtual void saveEventually();

    // What the back-end holds: {"deviceToken": hex, "channels": [...], "badge": n}; none before a save.
    Value savedState() const { return saved_; }
    // The current local state in the same form.
    Value state() const;

    std::string className() const override { return "PushInstallation"; }

private:
    std::string deviceToken_;
    std::vector<std::string> channels_;
    long badge_ = 0;
    Value saved_;
};

// The hosted push back-end as the app uses it: initialised at launch with
// the application id and server address, told of app opens, and this
// device's current installation. The default records every call in the
// KitRecorder under "PushBackEnd" (the application id redacted).
class PushBackEndKit {
public:
    virtual ~PushBackEndKit() = default;
    static std::shared_ptr<PushBackEndKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<PushBackEndKit> kit);

    virtual void initialize(const std::string& applicationId, const std::string& serverURL);
    // trackAppOpenedWithLaunchOptions:
    virtual void trackAppOpened(const Value& launchOptions);
    // The same installation for the whole process.
    virtual std::shared_ptr<PushInstallation> currentInstallation();

    bool isInitialized() const { return initialized_; }
    const std::string& applicationId() const { return applicationId_; }
    const std::string& serverURL() const { return serverURL_; }

private:
    bool initialized_ = false;
    std::string applicationId_;
    std::string serverURL_;
    std::shared_ptr<PushInstallation> installation_;
};

}  // namespace platform
