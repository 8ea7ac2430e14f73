/*
 * Downloads a VMAP playlist and parses it in one blocking pass, with the operation acting as the
 * parser's delegate. The delegate callbacks run inside parseData and store their outcome through
 * setInfo, so the result is in place before main() moves on to notifying listeners.
 */
#include "QOLMVMAPOperation.h"

#include "NSData_QOLM.h"
#include "QOLMLogger.h"
#include "QOLMVMAPParser.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIDevice.h"

std::string QOLMVMAPOperation::adDocumentUserAgent() {
    return "(Apple TV; U; CPU OS " + platform::UIDevice::currentDevice()->systemVersion() +
           " like Mac OS X; en_us)";
}

void QOLMVMAPOperation::main() {
    std::optional<std::string> data = NSData_QOLM::dataWithURLString(vmapAdCallURL_, adDocumentUserAgent());
    if (data) {
        if (QOLMLogger::debugLoggingEnabled())
            platform::writeLogLine("QOLM.QOLMVMAPOperation.cpp:" + std::to_string(__LINE__) + __func__ +
                                   " - About to parse VMAP doc - " + vmapAdCallURL_);
        auto parser = std::make_shared<QOLMVMAPParser>();
        // The parser keeps only a weak reference, and shared_from_this needs the operation to be
        // owned by a shared_ptr already.
        parser->setParserDelegate(std::dynamic_pointer_cast<QOLMVMAPOperation>(shared_from_this()));
        parser->parseData(*data);
    }
    QOLMOperation::main();
    // Cancelling during the fetch does not stop the parse that follows here; it only holds back
    // this notification.
    if (!isCancelled()) notifyListeners();
}

void QOLMVMAPOperation::didCompleteWithContentDictionary(QOLMXMLParser&, const platform::Value& content) {
    if (content.isDictionary() && !content["VMAPDoc"].isNone())
        setInfo(content);
    else
        setInfo(platform::Value::dictionary({{"VMAPError", platform::Value("No VMAP AdBreaks Found")}}));
}

void QOLMVMAPOperation::didAbortWithError(QOLMXMLParser&, const platform::ErrorPtr& error) {
    setInfo(platform::Value::dictionary({{"VMAPError", error ? platform::Value(error) : platform::Value()}}));
}
