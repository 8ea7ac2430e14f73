#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/xml/XMLAttributes.h"
#include "platform/xml/XMLParserDelegate.h"

namespace platform {

inline constexpr const char* kXMLParserErrorDomain = "NSXMLParserErrorDomain";
// userInfo keys of a parse error, beside the readable description.
inline constexpr const char* kXMLParserErrorMessageKey = "NSXMLParserErrorMessage";
inline constexpr const char* kXMLParserErrorLineNumberKey = "NSXMLParserErrorLineNumber";
inline constexpr const char* kXMLParserErrorColumnKey = "NSXMLParserErrorColumn";

// Error codes: the platform's numbers for the faults our reader tells apart.
inline constexpr long long kXMLParserInternalError = 1;
inline constexpr long long kXMLParserOutOfMemoryError = 2;
inline constexpr long long kXMLParserEmptyDocumentError = 4;
inline constexpr long long kXMLParserPrematureDocumentEndError = 5;
inline constexpr long long kXMLParserInvalidCharacterRefError = 8;
inline constexpr long long kXMLParserInvalidCharacterError = 9;
inline constexpr long long kXMLParserUndeclaredEntityError = 26;
inline constexpr long long kXMLParserUnparsedEntityError = 28;
inline constexpr long long kXMLParserEntityIsExternalError = 29;
inline constexpr long long kXMLParserEntityIsParameterError = 30;
inline constexpr long long kXMLParserUnknownEncodingError = 31;
inline constexpr long long kXMLParserNamespaceDeclarationError = 35;
inline constexpr long long kXMLParserAttributeRedefinedError = 42;
inline constexpr long long kXMLParserXMLDeclNotFinishedError = 57;
inline constexpr long long kXMLParserCDATANotFinishedError = 63;
inline constexpr long long kXMLParserMisplacedXMLDeclarationError = 64;
inline constexpr long long kXMLParserTagNameMismatchError = 76;
inline constexpr long long kXMLParserInvalidEncodingError = 81;
inline constexpr long long kXMLParserExtraContentError = 86;
// Entity expansion beyond the amplification guard (billion laughs), and
// recursive entities.
inline constexpr long long kXMLParserEntityRefLoopError = 89;
inline constexpr long long kXMLParserEntityBoundaryError = 90;
// Any other syntax fault (the code the platform reports for faults it has no
// number of its own for).
inline constexpr long long kXMLParserGenericError = 111;
// abortParsing() was called.
inline constexpr long long kXMLParserDelegateAbortedParseError = 512;

class XMLParserSession;

// A document's bytes that their owner keeps, unchanged, for the parser's
// whole life: the parser reads them where they are instead of copying them.
struct XMLBorrowedBytes {
    std::string_view bytes;
};

// The platform's event-driven XML parser, over expat.
//
// Made over a document's bytes and run later by parse(), which reports the
// document to the delegate synchronously. Encodings: UTF-8, UTF-16 (with a
// byte-order mark or declared), ISO-8859-1 and US-ASCII; text is delivered
// as UTF-8. Internal entities declared in the document are expanded within
// expat's amplification guard; external entities and external DTDs are never
// loaded, whatever shouldResolveExternalEntities says.
//
// One thread at a time. While parse() runs, the parser keeps itself alive if
// a shared_ptr owns it, so a delegate may drop the parser from a callback.
// A thread keeps the expat parser of its last small document for the next.
class XMLParser : public Object {
public:
    explicit XMLParser(std::string data);
    explicit XMLParser(XMLBorrowedBytes data);
    ~XMLParser() override;
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    std::string className() const override { return "NSXMLParser"; }
    std::string_view data() const { return bytes_; }

    // Held weakly. A delegate released during a parse gets no further events
    // (the parse goes on without one); a delegate set during a parse takes
    // over from the next event.
    std::shared_ptr<XMLParserDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XMLParserDelegate> delegate);

    // Flags, read when parse() starts.
    bool shouldProcessNamespaces() const { return shouldProcessNamespaces_; }
    void setShouldProcessNamespaces(bool value) { shouldProcessNamespaces_ = value; }
    bool shouldReportNamespacePrefixes() const { return shouldReportNamespacePrefixes_; }
    void setShouldReportNamespacePrefixes(bool value) { shouldReportNamespacePrefixes_ = value; }
    // Kept for callers that hand the flag on; external entities are never
    // loaded either way.
    bool shouldResolveExternalEntities() const { return shouldResolveExternalEntities_; }
    void setShouldResolveExternalEntities(bool value) { shouldResolveExternalEntities_ = value; }

    // Reads the whole document, reporting it to the delegate. True when it
    // was read to its end with no error and no abort. Each call reads the
    // document again from its start; a call from inside this parser's own
    // callbacks does nothing and answers false. An exception thrown by a
    // delegate stops the parse and leaves parse() unchanged.
    bool parse();
    // From a delegate callback: no further events; the delegate receives
    // parseErrorOccurred with kXMLParserDelegateAbortedParseError and parse()
    // answers false. Outside a parse, and in parserDidEndDocument (the
    // document has been read), it does nothing.
    void abortParsing();

    // The error of the last parse; nullptr when it succeeded or none ran.
    ErrorPtr parserError() const { return parserError_; }
    // 1-based position: of the current event during callbacks, of the fault
    // after an error, of the end after a successful parse; 0 before any parse.
    long lineNumber() const;
    long columnNumber() const;

private:
    friend class XMLParserSession;

    std::string data_;  // empty when the bytes are borrowed
    std::string_view bytes_;
    std::weak_ptr<XMLParserDelegate> delegate_;
    bool delegateChanged_ = false;
    bool shouldProcessNamespaces_ = false;
    bool shouldReportNamespacePrefixes_ = false;
    bool shouldResolveExternalEntities_ = false;
    XMLParserSession* session_ = nullptr;
    void settleEndPosition() const;

    ErrorPtr parserError_;
    mutable long line_ = 0;
    mutable long column_ = 0;
    mutable bool endPositionPending_ = false;
    bool endPositionNamespaces_ = false;
};

using XMLParserPtr = std::shared_ptr<XMLParser>;

}  // namespace platform
