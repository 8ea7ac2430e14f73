#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class QOLMXMLParser;

// What a framework XML parser tells the fetch operation that runs it. Both
// are required.
class QOLMXMLParserDelegate {
public:
    virtual ~QOLMXMLParserDelegate() = default;
    // parser:didCompleteWithContentDictionary: the document was read to its end.
    virtual void didCompleteWithContentDictionary(QOLMXMLParser& parser, const platform::Value& content) = 0;
    // parser:didAbortWithError: a syntax error, or the parse was aborted
    // (the parser's content then holds the document's own error report).
    virtual void didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& error) = 0;
};
