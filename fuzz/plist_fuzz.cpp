// Property lists, XML or binary, as user defaults, the URL cache and the
// bundle read them; what reads is written back as user defaults write it.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document = ztr::fuzz::documentOf(data, size);
    platform::ErrorPtr error;
    platform::Value value = platform::plist::read(document, &error);
    if (value.isNone()) return 0;
    for (auto format : {platform::plist::Format::Binary, platform::plist::Format::XML}) {
        std::string problem;
        bool writable = platform::plist::isWritable(value, format, &problem);
        auto written = platform::plist::write(value, format);
        // The writer's own check and the writer must agree, or a save fails unannounced.
        if (writable != written.has_value()) __builtin_trap();
    }
    return 0;
}
