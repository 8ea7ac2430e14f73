// Sidecar caption files, as a player item hands a downloaded one to its
// caption parser, then the cue search at the start of every cue read.
#include "QOLMCCXMLParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parser = std::make_shared<QOLMCCXMLParser>();
    if (!parser->parseCaptionData(ztr::fuzz::documentOf(data, size))) return 0;
    for (const auto& record : parser->ccRecords()) {
        record->description();
        parser->processCCNotification(record->ccTimeRange().start, false);
    }
    ztr::fuzz::settle();
    return 0;
}
