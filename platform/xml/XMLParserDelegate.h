#pragma once

#include <string>

#include "platform/foundation/Error.h"
#include "platform/xml/XMLAttributes.h"

namespace platform {

class XMLParser;

// What an XMLParser reports while it reads a document. Every method is an
// optional no-op; a delegate overrides the events it wants. The parser holds
// its delegate weakly. String arguments refer to the parser's reused buffers
// and are valid only during the call.
class XMLParserDelegate {
public:
    using Attributes = XMLAttributes;

    virtual ~XMLParserDelegate() = default;

    // Before the first event of a non-empty document.
    virtual void parserDidStartDocument(XMLParser& parser) {}
    // After the last event of a document read to its end without error;
    // never after parseErrorOccurred.
    virtual void parserDidEndDocument(XMLParser& parser) {}

    // Without namespace processing: `elementName` is the name as written
    // ("vmap:AdBreak"), `namespaceURI` and `qualifiedName` are empty, and
    // xmlns attributes are ordinary attributes. With it: the local name, the
    // namespace URI ("" when none) and the name as written; xmlns attributes
    // are not among the attributes.
    virtual void didStartElement(XMLParser& parser, const std::string& elementName,
                                 const std::string& namespaceURI, const std::string& qualifiedName,
                                 const Attributes& attributes) {}
    virtual void didEndElement(XMLParser& parser, const std::string& elementName,
                               const std::string& namespaceURI, const std::string& qualifiedName) {}

    // Only when the parser reports namespace prefixes: a mapping comes before
    // the start of the element that declares it and ends after that element's
    // end. The default namespace has the prefix "".
    virtual void didStartMappingPrefix(XMLParser& parser, const std::string& prefix,
                                       const std::string& namespaceURI) {}
    virtual void didEndMappingPrefix(XMLParser& parser, const std::string& prefix) {}

    // Character data with entity and character references decoded, in UTF-8.
    // One text may arrive in several calls (the parser splits at line breaks
    // and references); a delegate appends them. Text inside CDATA sections
    // never comes here.
    virtual void foundCharacters(XMLParser& parser, const std::string& string) {}
    // Declared for delegates written against the platform; this parser does
    // not validate, so whitespace always arrives through foundCharacters.
    virtual void foundIgnorableWhitespace(XMLParser& parser, const std::string& whitespaceString) {}
    virtual void foundProcessingInstruction(XMLParser& parser, const std::string& target,
                                            const std::string& data) {}
    virtual void foundComment(XMLParser& parser, const std::string& comment) {}
    // The whole content of one CDATA section, in one call.
    virtual void foundCDATA(XMLParser& parser, const std::string& CDATABlock) {}

    // The parse stopped on a malformed document or on abortParsing(); the
    // last event of that parse.
    virtual void parseErrorOccurred(XMLParser& parser, ErrorPtr parseError) {}
};

}  // namespace platform
