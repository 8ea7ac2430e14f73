// JSON feeds as the HTTP session's JSON serialiser reads them, then written
// back as the app writes values it read.
#include <algorithm>
#include <cctype>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document = ztr::fuzz::documentOf(data, size);
    // The serialiser answers nothing for a blank body without parsing it.
    if (std::all_of(document.begin(), document.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return 0;
    platform::ErrorPtr error;
    platform::Value value = platform::json::parse(document, &error);
    if (!value.isNone()) {
        platform::json::serialize(value);
        platform::json::serialize(value, true);
    }
    platform::json::parse(document, nullptr, platform::json::ReadOptions{.allowFragments = true});
    return 0;
}
