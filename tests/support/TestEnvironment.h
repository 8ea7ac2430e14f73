#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace ztr::test {

// A folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// While it lives, the process can open no file: every open, listing and
// read answers EMFILE, as a disk answers EIO, with the files still there.
// Files already open stay usable. Its own scope only: other threads of the
// test would fail alike.
class NoFileOpens {
public:
    NoFileOpens();
    ~NoFileOpens();
    NoFileOpens(const NoFileOpens&) = delete;
    NoFileOpens& operator=(const NoFileOpens&) = delete;

private:
    unsigned long long saved_ = 0;
};

// The base of every test that touches the platform: a virtual clock, the
// main run loop bound to the test's thread, a fresh sandbox in a temporary
// folder, fresh singletons and notification centre, and captured log lines.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::VirtualClock& clock() { return *clock_; }
    double now() const { return clock_->now(); }
    // Runs due main-queue work while moving time forward.
    void advance(double seconds) { clock_->advance(seconds); }
    // Runs what is ready now.
    void settle() { clock_->settle(); }
    // Runs main-queue work until `done` holds (work from other threads
    // included); fails the test after `realSeconds`.
    bool runUntil(const std::function<bool()>& done, double realSeconds = 20);
    const std::string& home() const { return sandbox_->path(); }

    std::unique_ptr<platform::LogCapture> log;

private:
    std::shared_ptr<platform::VirtualClock> clock_;
    std::unique_ptr<TempDir> sandbox_;
};

}  // namespace ztr::test
