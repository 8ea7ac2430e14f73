#pragma once

#include <memory>
#include <string>

namespace platform {

// The app-indexing kit as the app uses it: the app's store id registered
// once at launch. The default records the call in the KitRecorder under
// "AppIndexing".
class AppIndexingKit {
public:
    virtual ~AppIndexingKit() = default;
    static std::shared_ptr<AppIndexingKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<AppIndexingKit> kit);

    // registerApp:
    virtual void registerApp(const std::string& appStoreId);
    const std::string& registeredAppStoreId() const { return appStoreId_; }

private:
    std::string appStoreId_;
};

}  // namespace platform
