/*
 * Gives tests private state: temporary folders, a guard that makes file opens fail, and a fixture
 * that replaces the platform's shared clock, run loop, observers, singletons and sandbox home.
 * SetUp puts the virtual clock in before it resets the rest. TearDown drops leftovers first, then
 * the log capture and the folder, and takes the clock out last.
 */
#include "tests/support/TestEnvironment.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"

namespace ztr::test {

TempDir::TempDir() {
    // mkdtemp overwrites the X characters in this buffer, so afterwards it holds the real folder
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "ztr-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// The soft limit on open files is put at the lowest number free, so that no
// new descriptor can be had.
NoFileOpens::NoFileOpens() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("getrlimit failed");
    saved_ = limit.rlim_cur;
    // dup returns the lowest free number. With 0 to 4 open it returns 5, and a soft limit of 5
    // allows only numbers 0 to 4, all taken.
    int lowest = ::dup(STDERR_FILENO);
    if (lowest < 0) throw std::runtime_error("dup failed");
    ::close(lowest);
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

NoFileOpens::~NoFileOpens() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(saved_);
    ::setrlimit(RLIMIT_NOFILE, &limit);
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
