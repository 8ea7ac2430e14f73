#pragma once

#include <memory>
#include <string>

#include "QOLMXMLParserDelegate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/xml/XMLParser.h"
#include "platform/xml/XMLParserDelegate.h"

// The base of the framework's XML document parsers: runs the platform parser
// over a document with itself as the delegate, builds `content` (a fresh
// dictionary at each document start, filled by subclasses) and reports the
// outcome to its parserDelegate. A subclass that meets an error report inside
// the document fills `exception` with "ErrorEvent"; at the next element end
// the base makes it the content and aborts the parse.
//
// One document at a time, on one thread.
class QOLMXMLParser : public platform::Object, public platform::XMLParserDelegate {
public:
    // Creating any framework parser turns the process's shared URL cache off
    // (memory and disk capacity 0): the fetched documents must never be
    // answered from a cache.
    QOLMXMLParser();
    ~QOLMXMLParser() override;

    const platform::Value& content() const { return content_; }
    void setContent(platform::Value content) { content_ = std::move(content); }
    const platform::Value& exception() const { return exception_; }
    void setException(platform::Value exception) { exception_ = std::move(exception); }
    bool shouldParseNamespaces() const { return shouldParseNamespaces_; }
    void setShouldParseNamespaces(bool v) { shouldParseNamespaces_ = v; }
    bool shouldReportNamespacePrefixes() const { return shouldReportNamespacePrefixes_; }
    void setShouldReportNamespacePrefixes(bool v) { shouldReportNamespacePrefixes_ = v; }
    // Handed on to the platform parser, which never loads external entities.
    bool shouldReportExternalEntities() const { return shouldReportExternalEntities_; }
    void setShouldReportExternalEntities(bool v) { shouldReportExternalEntities_ = v; }
    std::shared_ptr<QOLMXMLParserDelegate> parserDelegate() const { return parserDelegate_.lock(); }
    void setParserDelegate(std::weak_ptr<QOLMXMLParserDelegate> delegate) { parserDelegate_ = std::move(delegate); }

    // Parses the bytes, read where they are, and returns when parsing has
    // ended; always true (the outcome goes to the parserDelegate).
    bool parseData(const std::string& data);
    // A file URL's contents, or an http(s) URL fetched synchronously; other
    // URLs, unreadable files and failed fetches parse nothing.
    bool parseResourceAtURL(const platform::URL& url);
    // The app bundle's "<name>.xml"; nothing when it is missing.
    bool parseXMLResourceNamed(const std::string& name);
    // Data or a URL; anything else parses nothing.
    bool parseObject(const platform::Value& object);

    std::string className() const override { return "QOLMXMLParser"; }

    // --- platform parser callbacks; subclasses replace the element and
    // character ones and call the base's element end ---
    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void parseErrorOccurred(platform::XMLParser& parser, platform::ErrorPtr parseError) override;

private:
    platform::Value content_;
    platform::Value exception_;
    bool shouldParseNamespaces_ = false;
    bool shouldReportNamespacePrefixes_ = false;
    bool shouldReportExternalEntities_ = false;
    std::weak_ptr<QOLMXMLParserDelegate> parserDelegate_;
};
