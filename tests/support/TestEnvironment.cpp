#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"

namespace ztr::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ztr-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void PlatformTest::SetUp() {
    clock_ = std::make_shared<platform::VirtualClock>();
    platform::setClock(clock_);
    platform::RunLoop::main().resetForCurrentThread();
    platform::NotificationCenter::defaultCenter().removeAllObservers();
    platform::resetSingletonsForTesting();
    sandbox_ = std::make_unique<TempDir>();
    platform::Sandbox::setHome(sandbox_->path());
    log = std::make_unique<platform::LogCapture>();
}

void PlatformTest::TearDown() {
    // Work left for later belongs to this test; drop it before the next one.
    platform::resetSingletonsForTesting();
    platform::NotificationCenter::defaultCenter().removeAllObservers();
    platform::RunLoop::main().resetForCurrentThread();
    log.reset();
    sandbox_.reset();
    platform::setClock(nullptr);
}

bool PlatformTest::runUntil(const std::function<bool()>& done, double realSeconds) {
    bool ok = platform::RunLoop::main().runUntil(done, realSeconds);
    EXPECT_TRUE(ok) << "condition not reached within " << realSeconds << " s";
    return ok;
}

}  // namespace ztr::test
