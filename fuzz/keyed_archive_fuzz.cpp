// Keyed archives (the bookmark file): what unarchives must archive again, as
// the next bookmark save archives the list it read.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document = ztr::fuzz::documentOf(data, size);
    platform::ErrorPtr error;
    platform::Value value = platform::archive::unarchive(document, &error);
    if (error) return 0;
    platform::ErrorPtr writeError;
    auto archived = platform::archive::archive(value, &writeError);
    // A value that was read but cannot be written would fail every later save.
    if (!archived) __builtin_trap();
    platform::ErrorPtr againError;
    platform::archive::unarchive(*archived, &againError);
    if (againError) __builtin_trap();
    return 0;
}
