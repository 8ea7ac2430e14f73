#pragma once

#include <memory>
#include <string>

#include "QOLMXMLParser.h"

// Reads a player configuration document into a table of modules:
// module name -> {"ModuleName", "ModuleEnabled", "ModuleCategory", and each
// param's name -> value}.
//
// The section is chosen by element names alone, whatever the nesting:
// "modules", "classes", "list" and "listitem" switch it, and every element
// start and end goes to the current section's handlers. Only the modules
// section forms the result. The current module stays current after its end,
// so a param between one module's end and the next module's start lands in
// the earlier module, as the documents in use rely on.
class QOLMConfigParser : public QOLMXMLParser {
public:
    QOLMConfigParser() = default;

    // What the classes section named as the video-source class, and the
    // properties of the list item of that class; not part of the result.
    const std::string& videoSourceClassName() const { return videoSourceClassName_; }
    const platform::Value& videoSourceClassProperties() const { return videoSourceClassProperties_; }

    std::string className() const override { return "QOLMConfigParser"; }

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;

private:
    enum class Section { None, Modules, Classes, List, ListItem };

    void moduleStart(const std::string& elementName, const Attributes& attributes);
    void moduleEnd(const std::string& elementName);
    void classStart(const std::string& elementName, const Attributes& attributes);
    void listItemStart(const std::string& elementName, const Attributes& attributes);
    void listItemEnd(const std::string& elementName);

    Section section_ = Section::None;
    platform::Value currentModule_;
    std::string videoSourceClassName_;
    platform::Value videoSourceClassProperties_;
    bool inMatchingListItem_ = false;
};

using QOLMConfigParserPtr = std::shared_ptr<QOLMConfigParser>;
