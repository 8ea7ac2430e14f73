#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

// What every fuzz target shares: the process state the parsers expect from
// the program (a clock, the main run loop on this thread, a sandbox), made
// once, and a way to run the main-queue work an input left behind so that it
// neither piles up nor escapes the input that caused it.
namespace ztr::fuzz {

class FuzzProcess {
public:
    static FuzzProcess& shared() {
        static FuzzProcess process;
        return process;
    }

    // Runs what the input posted to the main queue.
    void settle() { clock_->settle(); }

    ~FuzzProcess() {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

private:
    FuzzProcess() {
        // A fixed virtual time keeps every run of an input the same.
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::setClock(clock_);
        platform::RunLoop::main().resetForCurrentThread();
        std::string pattern = (std::filesystem::temp_directory_path() / "ztr-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data())) home_ = pattern;
        platform::Sandbox::setHome(home_);
        // Log lines of millions of inputs are noise; ZTR_FUZZ_LOG=1 keeps them.
        if (!std::getenv("ZTR_FUZZ_LOG")) platform::setLogSink([](const std::string&) {});
    }

    std::shared_ptr<platform::VirtualClock> clock_;
    std::string home_;
};

// The input as the program receives a document: bytes in a string.
inline std::string documentOf(const std::uint8_t* data, std::size_t size) {
    FuzzProcess::shared();
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline void settle() { FuzzProcess::shared().settle(); }

}  // namespace ztr::fuzz
