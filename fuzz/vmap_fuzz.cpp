// VMAP ad playlists, as the VMAP operation reads a fetched one.
#include "fuzz/FuzzSupport.h"
#include "operations/QOLMVMAPOperation.h"
#include "operations/QOLMVMAPParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto operation = std::make_shared<QOLMVMAPOperation>();
    auto parser = std::make_shared<QOLMVMAPParser>();
    // The operation must be the delegate before parseData runs, since the breaks are collected
    // from it below.
    parser->setParserDelegate(operation);
    parser->parseData(ztr::fuzz::documentOf(data, size));
    platform::Value info = operation->info();
    // The key is looked up only in a dictionary; otherwise the empty Value makes the array test
    // fail and nothing is described.
    platform::Value breaks = info.isDictionary() ? info["VMAPDoc"] : platform::Value();
    if (breaks.isArray())
        for (const platform::Value& adBreak : breaks.arrayRef()) adBreak.description();
    ztr::fuzz::settle();
    return 0;
}
