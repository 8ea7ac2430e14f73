/*
 * Feeds XML from memory, a file, HTTP or the app bundle to the platform parser and reports the
 * outcome to a delegate. The entry points all lead to parseData, which makes this object the
 * platform parser's delegate and blocks until parsing ends. Results travel through the callbacks
 * rather than the return value: the content at the document's end, or the error when parsing
 * fails.
 */
#include "QOLMXMLParser.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPSession.h"
#include "platform/net/URLCache.h"

QOLMXMLParser::QOLMXMLParser() {
    auto cache = platform::URLCache::shared();
    cache->setMemoryCapacity(0);
    cache->setDiskCapacity(0);
}

QOLMXMLParser::~QOLMXMLParser() = default;

bool QOLMXMLParser::parseData(const std::string& data) {
    // The bytes outlive this synchronous parse: no copy.
    platform::XMLParser parser(platform::XMLBorrowedBytes{data});
    // The platform parser holds its delegate weakly; this handle lives for
    // the parse, whoever owns this object.
    std::shared_ptr<platform::XMLParserDelegate> self(static_cast<platform::XMLParserDelegate*>(this),
                                                      [](platform::XMLParserDelegate*) {});
    // The handle's deleter does nothing, so releasing it leaves this object alive, and a parser
    // that no shared_ptr owns works too. The delegate and the switches must be set before parse(),
    // which does the work.
    parser.setDelegate(self);
    parser.setShouldProcessNamespaces(shouldParseNamespaces_);
    parser.setShouldReportNamespacePrefixes(shouldReportNamespacePrefixes_);
    parser.setShouldResolveExternalEntities(shouldReportExternalEntities_);
    parser.parse();
    return true;
}

bool QOLMXMLParser::parseResourceAtURL(const platform::URL& url) {
    if (url.isFileURL()) {
        std::optional<std::string> bytes = platform::files::read(url.path());
        // After a failed read no parse starts, so the delegate gets no callback at all; the caller
        // cannot tell from the return value.
        if (bytes) parseData(*bytes);
        return true;
    }
    if (url.isHTTP()) {
        platform::HTTPSession session;
        platform::HTTPRequest request(url.absoluteString());
        // Caps the size of the response body; it has to be set before the request is moved into
        // the fetch.
        request.maximumBodyBytes = platform::HTTPBodyLimits::kFeed;
        platform::HTTPResult result = session.fetchSynchronously(std::move(request));
        if (!result.error) parseData(result.data);
    }
    return true;
}

bool QOLMXMLParser::parseXMLResourceNamed(const std::string& name) {
    if (auto path = platform::Bundle::main().pathForResource(name, "xml")) {
        if (auto bytes = platform::files::read(*path)) parseData(*bytes);
    }
    return true;
}

bool QOLMXMLParser::parseObject(const platform::Value& object) {
    if (object.isData()) return parseData(object.dataBytes());
    if (object.isURL()) return parseResourceAtURL(object.url());
    return true;
}

void QOLMXMLParser::parserDidStartDocument(platform::XMLParser&) { content_ = platform::Value::dictionary(); }

// The delegate is held weakly, so if it is gone by now the result is dropped silently.
void QOLMXMLParser::parserDidEndDocument(platform::XMLParser&) {
    if (auto delegate = parserDelegate()) delegate->didCompleteWithContentDictionary(*this, content_);
}

void QOLMXMLParser::didEndElement(platform::XMLParser& parser, const std::string&, const std::string&,
                                  const std::string&) {
    // The exception replaces the content whole, discarding what was collected up to this element.
    // A subclass that overrides this without calling it loses the abort.
    if (exception_.isDictionary() && !exception_["ErrorEvent"].isNone()) {
        content_ = exception_;
        parser.abortParsing();
    }
}

// Only the error is passed on; content gathered before it stays in content_ and is not delivered
// from here.
void QOLMXMLParser::parseErrorOccurred(platform::XMLParser&, platform::ErrorPtr parseError) {
    if (auto delegate = parserDelegate()) delegate->didAbortWithError(*this, parseError);
}
