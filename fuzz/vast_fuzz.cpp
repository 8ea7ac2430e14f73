// VAST ad documents, as the VAST operation reads a fetched one.
#include "fuzz/FuzzSupport.h"
#include "operations/QOLMVASTOperation.h"
#include "operations/QOLMVASTParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto operation = std::make_shared<QOLMVASTOperation>();
    auto parser = std::make_shared<QOLMVASTParser>();
    // The delegate is set before parsing because the result is read from the operation afterwards,
    // not from the parser.
    parser->setParserDelegate(operation);
    parser->parseData(ztr::fuzz::documentOf(data, size));
    platform::Value info = operation->info();
    // Without a dictionary an empty Value stands in, which fails the array test below and skips
    // the loop.
    platform::Value ads = info.isDictionary() ? info["VASTDoc"] : platform::Value();
    if (ads.isArray())
        for (const platform::Value& ad : ads.arrayRef()) ad.description();
    ztr::fuzz::settle();
    return 0;
}
