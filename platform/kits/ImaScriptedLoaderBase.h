#pragma once

#include <memory>
#include <utility>

#include "platform/kits/ImaKit.h"

namespace platform {

// What every scripted loader of the ad kit keeps alike: the settings it was
// made with and its delegate, held weakly (the last one set gets the answers).
class ImaScriptedLoaderBase : public IMAAdsLoader {
public:
    std::shared_ptr<IMASettings> settings() const override { return settings_; }
    std::shared_ptr<IMAAdsLoaderDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMAAdsLoaderDelegate> delegate) override { delegate_ = std::move(delegate); }

protected:
    explicit ImaScriptedLoaderBase(std::shared_ptr<IMASettings> settings) : settings_(std::move(settings)) {}

    // The delegate as set, for handing on to another loader.
    const std::weak_ptr<IMAAdsLoaderDelegate>& weakDelegate() const { return delegate_; }

private:
    std::shared_ptr<IMASettings> settings_;
    std::weak_ptr<IMAAdsLoaderDelegate> delegate_;
};

}  // namespace platform
