#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// A text the running experiment may change; its default until it does.
class ExperimentStringVariable : public Object {
public:
    ExperimentStringVariable(std::string name, std::string defaultValue)
        : name_(std::move(name)), defaultValue_(std::move(defaultValue)) {}
    const std::string& name() const { return name_; }
    const std::string& defaultValue() const { return defaultValue_; }
    // The experiment's value, else the default. Safe from any thread.
    std::string value() const;
    void setExperimentValue(std::optional<std::string> value);
    std::string className() const override { return "ExperimentStringVariable"; }

private:
    std::string name_;
    std::string defaultValue_;
    mutable std::mutex experimentVariableMutex_;
    std::optional<std::string> experimentValue_;
};

// The experiment kit as the app uses it: started at launch with its API
// token and the launch options, string variables registered by name with a
// default, and URLs of other schemes offered to it (its preview links).
//
// The default records every call in the KitRecorder under "Experiment"
// (the token redacted). It takes a URL only as scripted for ("Experiment",
// "handleURL"): success takes it, anything else (the default) does not.
// Tests set a variable's value with setVariableValue().
class ExperimentKit {
public:
    virtual ~ExperimentKit() = default;
    static std::shared_ptr<ExperimentKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<ExperimentKit> kit);

    // startWithAPIToken:launchOptions:
    virtual void startWithAPIToken(const std::string& apiToken, const Value& launchOptions);
    // handleURL: true when the kit took the URL.
    virtual bool handleURL(const std::string& url);
    // Registers the variable (once per name; later calls answer the same one).
    virtual std::shared_ptr<ExperimentStringVariable> stringVariable(const std::string& name,
                                                                      const std::string& defaultValue);

    // What the running experiment gives the variable (nullopt: its default again).
    void setVariableValue(const std::string& name, std::optional<std::string> value);
    bool isStarted() const { return started_; }
    const std::string& apiToken() const { return apiToken_; }

private:
    bool started_ = false;
    std::string apiToken_;
    std::mutex experimentKitMutex_;
    std::map<std::string, std::shared_ptr<ExperimentStringVariable>> variables_;
    std::map<std::string, std::optional<std::string>> values_;
};

}  // namespace platform
