#pragma once
// What the app's benches share: the app's bundle read from the source tree,
// a throw-away home removed when the program ends, and picture loads that
// never finish (cells ask for their pictures and go on).

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageLoader.h"

namespace ztr::bench {

class InFlightImages : public platform::ImageLoader {
public:
    class Task : public platform::ImageLoadTask {
    public:
        void cancel() override {}
    };
    std::shared_ptr<platform::ImageLoadTask> loadImage(const std::string&, Completion) override {
        return std::make_shared<Task>();
    }
};

class TempHome {
public:
    explicit TempHome(const std::string& name) {
        std::string templ = "/tmp/ztr-" + name + "-bench-XXXXXX";
        if (const char* made = mkdtemp(templ.data())) path_ = made;
    }
    ~TempHome() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The bundle and a home of the bench's own, set on the first call of the program.
inline void useAppBundleAndTempHome(const std::string& name) {
    static const TempHome home(name);
    platform::Bundle::setMainPath(std::string(ZTR_SOURCE_DIR) + "/app/resources");
    platform::Sandbox::setHome(home.path().empty() ? std::string("/tmp") : home.path());
}

}  // namespace ztr::bench
