#include "platform/xml/XMLParser.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Separates URI, local name and prefix in the names expat reports under
// namespace processing. 0xFF never occurs in UTF-8, so no URI can contain it.
constexpr XML_Char kNamespaceSeparator = static_cast<XML_Char>(0xFF);

// expat takes lengths as int; larger documents go in pieces of this size.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

const std::string kEmpty;

// Text from expat into one of the session's buffers. The two never overlap,
// so clear-and-append does without assign's overlap checks.
void copyInto(std::string& buffer, std::string_view text) {
    buffer.clear();
    buffer.append(text.data(), text.size());
}

XML_Parser makeExpatParser(bool namespaces) {
    return namespaces ? XML_ParserCreateNS(nullptr, kNamespaceSeparator) : XML_ParserCreate(nullptr);
}

// Documents up to this size leave their expat parser to the next document.
// Above it the parse dwarfs what a kept parser saves, and the parser's buffer,
// kept too, is as large as the document.
constexpr std::size_t kReusedParserMaxDocument = std::size_t{64} << 10;

// expat parsers left by finished documents, one per thread and namespace mode.
// A reset parser keeps its buffer, pools and tables, so the next document
// costs expat few allocations. A parse nested in another's callback finds the
// slot empty and makes its own parser.
class ExpatParserCache {
public:
    ExpatParserCache() = default;
    ExpatParserCache(const ExpatParserCache&) = delete;
    ExpatParserCache& operator=(const ExpatParserCache&) = delete;
    ~ExpatParserCache() {
        for (XML_Parser parser : idle_)
            if (parser) XML_ParserFree(parser);
    }

    XML_Parser take(bool namespaces) {
        XML_Parser parser = std::exchange(idle_[namespaces], nullptr);
        if (!parser) return makeExpatParser(namespaces);
        // A reset parser reads a new document as a new one would: handlers,
        // user data, entities and limits all start again.
        if (XML_ParserReset(parser, nullptr)) return parser;
        XML_ParserFree(parser);
        return makeExpatParser(namespaces);
    }

    void give(XML_Parser parser, bool namespaces, std::size_t documentSize) {
        XML_Parser& idle = idle_[namespaces];
        if (idle || documentSize > kReusedParserMaxDocument) {
            XML_ParserFree(parser);
            return;
        }
        idle = parser;
    }

private:
    XML_Parser idle_[2] = {nullptr, nullptr};
};

thread_local ExpatParserCache expatParserCache;

// The whole of `data` through expat, in the pieces expat takes, until the end or a stop.
XML_Status parseWithExpat(XML_Parser expat, std::string_view data, const bool& stopped, bool& inExpat) {
    XML_Status status = XML_STATUS_OK;
    std::size_t offset = 0;
    while (!stopped) {
        std::size_t length = std::min(kMaxChunk, data.size() - offset);
        bool last = offset + length == data.size();
        inExpat = true;
        status = XML_Parse(expat, data.data() + offset, static_cast<int>(length), last);
        inExpat = false;
        offset += length;
        if (status != XML_STATUS_OK || last) break;
    }
    return status;
}

long long codeForExpatError(XML_Error error, bool rootSeen) {
    switch (error) {
    case XML_ERROR_NO_MEMORY: return kXMLParserOutOfMemoryError;
    case XML_ERROR_NO_ELEMENTS:
        // "no element found": nothing at all, or the document stopped inside its root.
        return rootSeen ? kXMLParserPrematureDocumentEndError : kXMLParserEmptyDocumentError;
    case XML_ERROR_UNCLOSED_TOKEN: return kXMLParserPrematureDocumentEndError;
    case XML_ERROR_INVALID_TOKEN:
    case XML_ERROR_PARTIAL_CHAR: return kXMLParserInvalidCharacterError;
    case XML_ERROR_TAG_MISMATCH: return kXMLParserTagNameMismatchError;
    case XML_ERROR_DUPLICATE_ATTRIBUTE: return kXMLParserAttributeRedefinedError;
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return kXMLParserExtraContentError;
    case XML_ERROR_PARAM_ENTITY_REF: return kXMLParserEntityIsParameterError;
    case XML_ERROR_UNDEFINED_ENTITY: return kXMLParserUndeclaredEntityError;
    case XML_ERROR_RECURSIVE_ENTITY_REF:
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH: return kXMLParserEntityRefLoopError;
    case XML_ERROR_ASYNC_ENTITY: return kXMLParserEntityBoundaryError;
    case XML_ERROR_BAD_CHAR_REF: return kXMLParserInvalidCharacterRefError;
    case XML_ERROR_BINARY_ENTITY_REF: return kXMLParserUnparsedEntityError;
    case XML_ERROR_ATTRIBUTE_EXTERNAL_ENTITY_REF: return kXMLParserEntityIsExternalError;
    case XML_ERROR_MISPLACED_XML_PI: return kXMLParserMisplacedXMLDeclarationError;
    case XML_ERROR_UNKNOWN_ENCODING: return kXMLParserUnknownEncodingError;
    case XML_ERROR_INCORRECT_ENCODING: return kXMLParserInvalidEncodingError;
    case XML_ERROR_UNCLOSED_CDATA_SECTION: return kXMLParserCDATANotFinishedError;
    case XML_ERROR_UNBOUND_PREFIX:
    case XML_ERROR_UNDECLARING_PREFIX:
    case XML_ERROR_RESERVED_PREFIX_XML:
    case XML_ERROR_RESERVED_PREFIX_XMLNS:
    case XML_ERROR_RESERVED_NAMESPACE_URI: return kXMLParserNamespaceDeclarationError;
    case XML_ERROR_XML_DECL: return kXMLParserXMLDeclNotFinishedError;
    case XML_ERROR_ABORTED: return kXMLParserDelegateAbortedParseError;
    case XML_ERROR_UNEXPECTED_STATE:
    case XML_ERROR_CANT_CHANGE_FEATURE_ONCE_PARSING:
    case XML_ERROR_SUSPENDED:
    case XML_ERROR_NOT_SUSPENDED:
    case XML_ERROR_FINISHED:
    case XML_ERROR_SUSPEND_PE:
    case XML_ERROR_INVALID_ARGUMENT:
    case XML_ERROR_NO_BUFFER: return kXMLParserInternalError;
    default: return kXMLParserGenericError;
    }
}

ErrorPtr makeParseError(long long code, const std::string& message, long line, long column) {
    std::string description = message + " (line " + std::to_string(line) + ", column " +
                              std::to_string(column) + ")";
    Value userInfo = Value::dictionary({{kXMLParserErrorMessageKey, Value(message)},
                                        {kXMLParserErrorLineNumberKey, Value(line)},
                                        {kXMLParserErrorColumnKey, Value(column)}});
    return makeError(kXMLParserErrorDomain, code, description, std::move(userInfo));
}

}  // namespace

// The state of one run of parse(): the expat parser, the delegate in use and
// the buffers the events are built in, reused from event to event.
class XMLParserSession {
public:
    XMLParserSession(XMLParser& owner) : owner_(owner) {
        namespaces_ = owner.shouldProcessNamespaces_;
        reportPrefixes_ = owner.shouldReportNamespacePrefixes_;
        expat_ = expatParserCache.take(namespaces_);
        delegate_ = owner.delegate_.lock();
        owner.delegateChanged_ = false;
    }

    ~XMLParserSession() {
        if (expat_) expatParserCache.give(expat_, namespaces_, owner_.bytes_.size());
    }

    XMLParserSession(const XMLParserSession&) = delete;
    XMLParserSession& operator=(const XMLParserSession&) = delete;

    // Runs the document through expat; true when read to its end.
    bool run() {
        std::string_view data = owner_.bytes_;
        if (!expat_) {
            fail(kXMLParserOutOfMemoryError, XML_ErrorString(XML_ERROR_NO_MEMORY), 0, 0);
            return false;
        }
        if (data.empty()) {
            fail(kXMLParserEmptyDocumentError, XML_ErrorString(XML_ERROR_NO_ELEMENTS), 1, 1);
            return false;
        }
        install();

        // Nothing from here changes expat's entity handling: external
        // entities have no loader, parameter entities stay unparsed (expat's
        // default), and the billion-laughs guard keeps its default limits.
        if (XMLParserDelegate* d = target()) guarded([&] { d->parserDidStartDocument(owner_); });

        XML_Status status = parseWithExpat(expat_, data, stopped_, inExpat_);
        if (exception_) return false;
        if (aborted_) {
            fail(kXMLParserDelegateAbortedParseError, XML_ErrorString(XML_ERROR_ABORTED), currentLine(),
                 currentColumn());
            return false;
        }
        if (status != XML_STATUS_OK) {
            XML_Error error = XML_GetErrorCode(expat_);
            fail(codeForExpatError(error, rootSeen_), XML_ErrorString(error), currentLine(), currentColumn());
            return false;
        }
        // expat finds the end's position by reading the whole document again:
        // it is only worked out when asked for (see XMLParser::lineNumber).
        owner_.endPositionPending_ = true;
        owner_.endPositionNamespaces_ = namespaces_;
        ending_ = true;
        if (XMLParserDelegate* d = target()) guarded([&] { d->parserDidEndDocument(owner_); });
        return !exception_;
    }

    void abort() {
        if (stopped_ || ending_) return;
        stopped_ = true;
        aborted_ = true;
        freezePosition(currentLine(), currentColumn());
        if (inExpat_) XML_StopParser(expat_, XML_FALSE);
    }

    long currentLine() const {
        if (frozen_ || !expat_) return frozenLine_;
        return static_cast<long>(XML_GetCurrentLineNumber(expat_));
    }
    long currentColumn() const {
        if (frozen_ || !expat_) return frozenColumn_;
        // expat counts columns from 0; the platform from 1.
        return static_cast<long>(XML_GetCurrentColumnNumber(expat_)) + 1;
    }

    std::exception_ptr takeException() { return std::exchange(exception_, nullptr); }

private:
    void install() {
        XML_SetUserData(expat_, this);
        XML_SetElementHandler(expat_, &onStartElement, &onEndElement);
        XML_SetCharacterDataHandler(expat_, &onCharacters);
        XML_SetCdataSectionHandler(expat_, &onStartCDATA, &onEndCDATA);
        XML_SetCommentHandler(expat_, &onComment);
        XML_SetProcessingInstructionHandler(expat_, &onProcessingInstruction);
        if (namespaces_) {
            XML_SetReturnNSTriplet(expat_, 1);
            if (reportPrefixes_) XML_SetNamespaceDeclHandler(expat_, &onStartNamespace, &onEndNamespace);
        }
    }

    // The delegate for the next event. A delegate replaced with setDelegate,
    // or one only this parse still holds (its owners let it go), is dropped
    // here, between events, never while one of its methods runs.
    XMLParserDelegate* target() {
        if (owner_.delegateChanged_) {
            owner_.delegateChanged_ = false;
            delegate_ = owner_.delegate_.lock();
        } else if (delegate_ && delegate_.use_count() == 1) {
            delegate_.reset();
        }
        return delegate_.get();
    }

    // A delegate's exception must not unwind through expat's C frames: it
    // stops the parse and is thrown again from parse().
    template <class F>
    void guarded(F&& call) {
        try {
            call();
        } catch (...) {
            exception_ = std::current_exception();
            stopped_ = true;
            if (inExpat_) XML_StopParser(expat_, XML_FALSE);
        }
    }

    // The position of an abort or a fault, kept for the rest of the parse.
    void freezePosition(long line, long column) {
        frozen_ = true;
        frozenLine_ = line;
        frozenColumn_ = column;
    }

    void fail(long long code, const char* message, long line, long column) {
        stopped_ = true;
        freezePosition(line, column);
        owner_.line_ = line;
        owner_.column_ = column;
        owner_.parserError_ = makeParseError(code, message, line, column);
        if (XMLParserDelegate* d = target()) {
            ErrorPtr error = owner_.parserError_;
            guarded([&] { d->parseErrorOccurred(owner_, std::move(error)); });
        }
    }

    // Splits expat's "URI<sep>local<sep>prefix" into the local name, the URI
    // and the name as written.
    static void splitName(const XML_Char* name, std::string& local, std::string& uri, std::string& qualified) {
        std::string_view text(name);
        std::size_t first = text.find(kNamespaceSeparator);
        if (first == std::string_view::npos) {
            local.assign(text);
            uri.clear();
            qualified.assign(text);
            return;
        }
        uri.assign(text.substr(0, first));
        std::string_view rest = text.substr(first + 1);
        std::size_t second = rest.find(kNamespaceSeparator);
        if (second == std::string_view::npos) {
            local.assign(rest);
            qualified.assign(rest);
            return;
        }
        local.assign(rest.substr(0, second));
        std::string_view prefix = rest.substr(second + 1);
        qualified.assign(prefix);
        qualified += ':';
        qualified += local;
    }

    // Without namespace processing expat sees xmlns attributes as plain
    // attributes; the prefix events are made from them.
    void startPrefixesFromAttributes(XMLParserDelegate*& d) {
        std::size_t declared = 0;
        for (const auto& [name, value] : attributes_) {
            std::string_view prefix;
            if (name == "xmlns") {
                prefix = {};
            } else if (name.size() > 6 && name.compare(0, 6, "xmlns:") == 0) {
                prefix = std::string_view(name).substr(6);
            } else {
                continue;
            }
            openPrefixes_.emplace_back(prefix);
            ++declared;
            if (stopped_) continue;
            d = target();
            if (d) guarded([&] { d->didStartMappingPrefix(owner_, openPrefixes_.back(), value); });
        }
        prefixCounts_.push_back(declared);
    }

    void endPrefixesFromAttributes() {
        if (prefixCounts_.empty()) return;
        std::size_t declared = prefixCounts_.back();
        prefixCounts_.pop_back();
        for (; declared > 0; --declared) {
            prefix_ = std::move(openPrefixes_.back());
            openPrefixes_.pop_back();
            if (stopped_) continue;
            if (XMLParserDelegate* d = target()) guarded([&] { d->didEndMappingPrefix(owner_, prefix_); });
        }
    }

    static XMLParserSession& self(void* userData) { return *static_cast<XMLParserSession*>(userData); }

    static void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
        XMLParserSession& s = self(userData);
        s.rootSeen_ = true;
        if (s.stopped_) return;
        XMLParserDelegate* d = s.target();
        bool synthesizePrefixes = s.reportPrefixes_ && !s.namespaces_;
        if (!d && !synthesizePrefixes) return;

        s.attributes_.clear();
        for (const XML_Char** a = attributes; *a; a += 2) {
            if (s.namespaces_) {
                XMLAttributes::Entry& entry = s.attributes_.append();
                splitName(a[0], s.scratchLocal_, s.scratchURI_, entry.first);
                entry.second.assign(a[1]);
            } else {
                s.attributes_.appendRaw(a[0], a[1]);
            }
        }
        if (synthesizePrefixes) {
            s.startPrefixesFromAttributes(d);
            if (s.stopped_ || !d) return;
        }
        if (s.namespaces_) {
            splitName(name, s.name_, s.uri_, s.qualified_);
            s.guarded([&] { d->didStartElement(s.owner_, s.name_, s.uri_, s.qualified_, s.attributes_); });
        } else {
            copyInto(s.name_, name);
            s.guarded([&] { d->didStartElement(s.owner_, s.name_, kEmpty, kEmpty, s.attributes_); });
        }
    }

    static void XMLCALL onEndElement(void* userData, const XML_Char* name) {
        XMLParserSession& s = self(userData);
        if (s.stopped_) return;
        if (XMLParserDelegate* d = s.target()) {
            if (s.namespaces_) {
                splitName(name, s.name_, s.uri_, s.qualified_);
                s.guarded([&] { d->didEndElement(s.owner_, s.name_, s.uri_, s.qualified_); });
            } else {
                copyInto(s.name_, name);
                s.guarded([&] { d->didEndElement(s.owner_, s.name_, kEmpty, kEmpty); });
            }
        }
        if (s.reportPrefixes_ && !s.namespaces_) s.endPrefixesFromAttributes();
    }

    static void XMLCALL onCharacters(void* userData, const XML_Char* text, int length) {
        XMLParserSession& s = self(userData);
        if (s.stopped_) return;
        if (s.inCDATA_) {
            s.cdata_.append(text, static_cast<std::size_t>(length));
            return;
        }
        if (XMLParserDelegate* d = s.target()) {
            copyInto(s.text_, std::string_view(text, static_cast<std::size_t>(length)));
            s.guarded([&] { d->foundCharacters(s.owner_, s.text_); });
        }
    }

    static void XMLCALL onStartCDATA(void* userData) {
        XMLParserSession& s = self(userData);
        s.inCDATA_ = true;
        s.cdata_.clear();
    }

    static void XMLCALL onEndCDATA(void* userData) {
        XMLParserSession& s = self(userData);
        s.inCDATA_ = false;
        if (s.stopped_) return;
        if (XMLParserDelegate* d = s.target()) s.guarded([&] { d->foundCDATA(s.owner_, s.cdata_); });
    }

    static void XMLCALL onComment(void* userData, const XML_Char* comment) {
        XMLParserSession& s = self(userData);
        if (s.stopped_) return;
        if (XMLParserDelegate* d = s.target()) {
            s.text_.assign(comment);
            s.guarded([&] { d->foundComment(s.owner_, s.text_); });
        }
    }

    static void XMLCALL onProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data) {
        XMLParserSession& s = self(userData);
        if (s.stopped_) return;
        if (XMLParserDelegate* d = s.target()) {
            s.name_.assign(target);
            s.text_.assign(data ? data : "");
            s.guarded([&] { d->foundProcessingInstruction(s.owner_, s.name_, s.text_); });
        }
    }

    static void XMLCALL onStartNamespace(void* userData, const XML_Char* prefix, const XML_Char* uri) {
        XMLParserSession& s = self(userData);
        if (s.stopped_) return;
        if (XMLParserDelegate* d = s.target()) {
            s.prefix_.assign(prefix ? prefix : "");
            s.uri_.assign(uri ? uri : "");
            s.guarded([&] { d->didStartMappingPrefix(s.owner_, s.prefix_, s.uri_); });
        }
    }

    static void XMLCALL onEndNamespace(void* userData, const XML_Char* prefix) {
        XMLParserSession& s = self(userData);
        if (s.stopped_) return;
        if (XMLParserDelegate* d = s.target()) {
            s.prefix_.assign(prefix ? prefix : "");
            s.guarded([&] { d->didEndMappingPrefix(s.owner_, s.prefix_); });
        }
    }

    XMLParser& owner_;
    XML_Parser expat_ = nullptr;
    std::shared_ptr<XMLParserDelegate> delegate_;
    bool namespaces_ = false;
    bool reportPrefixes_ = false;
    bool inExpat_ = false;
    bool stopped_ = false;
    bool aborted_ = false;
    bool ending_ = false;
    bool rootSeen_ = false;
    bool inCDATA_ = false;
    bool frozen_ = false;
    long frozenLine_ = 0;
    long frozenColumn_ = 0;
    std::exception_ptr exception_;

    std::string name_;
    std::string uri_;
    std::string qualified_;
    std::string prefix_;
    std::string text_;
    std::string cdata_;
    std::string scratchLocal_;
    std::string scratchURI_;
    XMLAttributes attributes_;
    // Prefixes declared by open elements, and how many each element declared
    // (only when prefix events are made from xmlns attributes).
    std::vector<std::string> openPrefixes_;
    std::vector<std::size_t> prefixCounts_;
};

XMLParser::XMLParser(std::string data) : data_(std::move(data)), bytes_(data_) {}

XMLParser::XMLParser(XMLBorrowedBytes data) : bytes_(data.bytes) {}

XMLParser::~XMLParser() = default;

void XMLParser::setDelegate(std::weak_ptr<XMLParserDelegate> delegate) {
    delegate_ = std::move(delegate);
    delegateChanged_ = true;
}

bool XMLParser::parse() {
    if (session_) return false;
    // A delegate may release the last reference to this parser from a callback.
    std::shared_ptr<Object> keepAlive = weak_from_this().lock();
    parserError_.reset();
    line_ = 0;
    column_ = 0;
    endPositionPending_ = false;

    bool ok = false;
    std::exception_ptr exception;
    {
        XMLParserSession session(*this);
        session_ = &session;
        ok = session.run();
        exception = session.takeException();
        session_ = nullptr;
    }
    if (exception) std::rethrow_exception(exception);
    return ok;
}

void XMLParser::abortParsing() {
    if (session_) session_->abort();
}

// The end of a document read without fault: the same document read again by
// a parser made the same way, with no handlers, stops at the same place.
void XMLParser::settleEndPosition() const {
    endPositionPending_ = false;
    XML_Parser expat = makeExpatParser(endPositionNamespaces_);
    if (!expat) return;
    bool stopped = false;
    bool inExpat = false;
    parseWithExpat(expat, bytes_, stopped, inExpat);
    line_ = static_cast<long>(XML_GetCurrentLineNumber(expat));
    column_ = static_cast<long>(XML_GetCurrentColumnNumber(expat)) + 1;
    XML_ParserFree(expat);
}

long XMLParser::lineNumber() const {
    if (session_) return session_->currentLine();
    if (endPositionPending_) settleEndPosition();
    return line_;
}

long XMLParser::columnNumber() const {
    if (session_) return session_->currentColumn();
    if (endPositionPending_) settleEndPosition();
    return column_;
}

}  // namespace platform
