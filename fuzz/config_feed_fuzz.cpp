// The player configuration feed, as the configuration operation reads a
// fetched document: the XML as it is, and unwrapped from the script form the
// ".js" addresses serve; the modules then make the player's configuration.
#include "QOLMQOLConfig.h"
#include "fuzz/FuzzSupport.h"
#include "operations/QOLMConfigOperation.h"
#include "operations/QOLMConfigParser.h"
#include "platform/foundation/StringUtils.h"

namespace {

void configFuzzParse(const std::string& document) {
    auto operation = std::make_shared<QOLMConfigOperation>();
    auto parser = std::make_shared<QOLMConfigParser>();
    parser->setParserDelegate(operation);
    parser->parseData(document);
    const platform::Value& modules = operation->configModules();
    QOLMQOLConfig config(modules.isDictionary() ? modules : platform::Value::dictionary());
    ztr::fuzz::settle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string document = ztr::fuzz::documentOf(data, size);
    // The operation refuses a body that is not UTF-8 before parsing.
    if (!platform::strings::isValidUTF8(document)) return 0;
    configFuzzParse(document);
    if (auto xml = QOLMConfigOperation::unwrapJSONP(document)) configFuzzParse(*xml);
    return 0;
}
