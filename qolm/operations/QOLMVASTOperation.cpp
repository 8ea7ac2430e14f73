#include "QOLMVASTOperation.h"

#include "NSData_QOLM.h"
#include "QOLMLogger.h"
#include "QOLMVASTParser.h"
#include "QOLMVMAPOperation.h"
#include "platform/foundation/Log.h"

void QOLMVASTOperation::main() {
    std::optional<std::string> data = NSData_QOLM::dataWithURLString(vastAdCallURL_, QOLMVMAPOperation::adDocumentUserAgent());
    if (data) {
        if (QOLMLogger::debugLoggingEnabled())
            platform::writeLogLine("QOLM.QOLMVASTOperation.cpp:" + std::to_string(__LINE__) + __func__ +
                                   " - About to parse VAST doc - " + vastAdCallURL_);
        auto parser = std::make_shared<QOLMVASTParser>();
        parser->setParserDelegate(std::dynamic_pointer_cast<QOLMVASTOperation>(shared_from_this()));
        parser->parseData(*data);
    }
    QOLMOperation::main();
    if (!isCancelled()) notifyListeners();
}

void QOLMVASTOperation::didCompleteWithContentDictionary(QOLMXMLParser&, const platform::Value& content) {
    if (content.isDictionary() && !content["VASTDoc"].isNone())
        setInfo(content);
    else
        setInfo(platform::Value::dictionary({{"VASTError", platform::Value("No VAST Ads Found")}}));
}

void QOLMVASTOperation::didAbortWithError(QOLMXMLParser&, const platform::ErrorPtr& error) {
    setInfo(platform::Value::dictionary({{"VASTError", error ? platform::Value(error) : platform::Value()}}));
}
