// The media platform's SMIL documents, as the platform operation reads a
// fetched one: parsed, then made into the player's content model.
#include "fuzz/FuzzSupport.h"
#include "operations/QOLMMPXSMILParser.h"
#include "operations/QOLMPlatformOperation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto operation = std::make_shared<QOLMPlatformOperation>();
    auto parser = std::make_shared<QOLMMPXSMILParser>();
    parser->setParserDelegate(operation);
    parser->parseData(ztr::fuzz::documentOf(data, size));
    ztr::fuzz::settle();
    return 0;
}
