#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

// A binary list of one array of `count` references (4 bytes each) to one
// integer: small per byte, but tens of bytes a reference once decoded.
std::string wideBinaryList(std::size_t count, const std::string& wrapperKey = "") {
    auto bigEndian = [](std::string& out, std::uint64_t value, unsigned size) {
        for (unsigned i = size; i-- > 0;) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    std::uint64_t arrayIndex = 0;
    if (!wrapperKey.empty()) {
        // {wrapperKey: array}: objects 0 (dictionary), 1 (key), 2 (array), 3 (integer).
        offsets.push_back(out.size());
        out += '\xD1';
        bigEndian(out, 1, 4);
        bigEndian(out, 2, 4);
        offsets.push_back(out.size());
        out += static_cast<char>(0x50 | wrapperKey.size());
        out += wrapperKey;
        arrayIndex = 2;
    }
    offsets.push_back(out.size());
    out += "\xAF\x13";
    bigEndian(out, count, 8);
    for (std::size_t i = 0; i < count; ++i) bigEndian(out, arrayIndex + 1, 4);
    offsets.push_back(out.size());
    out += std::string{'\x10', '\x07'};
    std::uint64_t table = out.size();
    for (auto offset : offsets) bigEndian(out, offset, 8);
    out += std::string(6, '\0');
    out += '\x08';
    out += '\x04';
    bigEndian(out, offsets.size(), 8);
    bigEndian(out, 0, 8);
    bigEndian(out, table, 8);
    return out;
}

// Virtual memory in use now, in bytes.
std::size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Runs in a child process: with memory capped a little above what is in use,
// each reader is given a document that needs more, and must answer with its
// usual error. Exits 0 when all did.
void readUnderACap(const std::string& folder) {
    constexpr std::size_t kItems = 2'000'000;  // ~80 MB of values once read
    std::string json = "[" ;
    for (std::size_t i = 0; i < kItems; ++i) json += "7,";
    json += "7]";
    std::string xml = "<plist version=\"1.0\"><array>";
    for (std::size_t i = 0; i < kItems; ++i) xml += "<integer>7</integer>";
    xml += "</array></plist>";
    std::string binary = wideBinaryList(kItems);
    std::string archived = wideBinaryList(kItems, "$top");
    std::string defaultsPath = folder + "/big.plist";
    if (!platform::files::writeAtomically(defaultsPath, wideBinaryList(kItems, "big"))) std::_Exit(3);
    platform::UserDefaults defaults(defaultsPath);

    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = addressSpaceInUse() + (std::size_t{24} << 20);
    if (::setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(4);

    bool ok = true;
    auto expectError = [&](const char* label, const std::function<Value(platform::ErrorPtr&)>& read, long long code) {
        platform::ErrorPtr error;
        Value value = read(error);
        bool good = value.isNone() && error && error->code() == code;
        if (!good) std::fprintf(stderr, "%s: no error as expected\n", label);
        ok = ok && good;
    };
    expectError("JSON", [&](platform::ErrorPtr& e) { return platform::json::parse(json, &e); }, 3840);
    expectError("XML list", [&](platform::ErrorPtr& e) { return platform::plist::read(xml, &e); }, 3840);
    expectError("binary list", [&](platform::ErrorPtr& e) { return platform::plist::read(binary, &e); }, 3840);
    expectError("archive", [&](platform::ErrorPtr& e) { return platform::archive::unarchive(archived, &e); }, 4864);
    // Defaults that cannot be read read as empty.
    ok = ok && defaults.objectForKey("big").isNone();
    std::_Exit(ok ? 0 : 1);
}

}  // namespace

class ReaderMemoryTest : public ztr::test::PlatformTest {};

TEST_F(ReaderMemoryTest, RunningOutOfMemoryIsTheReadersUsualError) {
    if (kUnderSanitizer) GTEST_SKIP() << "sanitizers reserve address space that a cap would refuse";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder = home();
    EXPECT_EXIT(readUnderACap(folder), ::testing::ExitedWithCode(0), "");
}
