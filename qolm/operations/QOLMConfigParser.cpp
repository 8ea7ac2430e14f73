#include "QOLMConfigParser.h"

#include "QOLMConstants.h"

void QOLMConfigParser::parserDidStartDocument(platform::XMLParser& parser) {
    QOLMXMLParser::parserDidStartDocument(parser);
    section_ = Section::None;
    currentModule_ = {};
    inMatchingListItem_ = false;
}

void QOLMConfigParser::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                       const std::string&, const Attributes& attributes) {
    if (elementName == "modules")
        section_ = Section::Modules;
    else if (elementName == "classes")
        section_ = Section::Classes;
    else if (elementName == "list")
        section_ = Section::List;
    else if (elementName == "listitem")
        section_ = Section::ListItem;

    switch (section_) {
        case Section::None:
            break;
        case Section::Modules:
            moduleStart(elementName, attributes);
            break;
        case Section::Classes:
            classStart(elementName, attributes);
            break;
        case Section::List:
            break;  // list elements carry nothing of their own
        case Section::ListItem:
            listItemStart(elementName, attributes);
            break;
    }
}

void QOLMConfigParser::didEndElement(platform::XMLParser& parser, const std::string& elementName,
                                     const std::string& namespaceURI, const std::string& qualifiedName) {
    switch (section_) {
        case Section::Modules:
            moduleEnd(elementName);
            break;
        case Section::ListItem:
            listItemEnd(elementName);
            break;
        case Section::None:
        case Section::Classes:
        case Section::List:
            break;
    }
    QOLMXMLParser::didEndElement(parser, elementName, namespaceURI, qualifiedName);
}

void QOLMConfigParser::moduleStart(const std::string& elementName, const Attributes& attributes) {
    if (elementName == "module") {
        const std::string* name = attributes.find("name");
        const std::string* enabled = attributes.find("enabled");
        const std::string* category = attributes.find("category");
        platform::Dictionary module;
        module.reserve(8);
        if (name) module.appendNew(kConfigParserKey_ModuleName, platform::Value(*name));
        module.appendNew(kConfigParserKey_ModuleEnabled,
                         platform::Value(enabled && *enabled == "y" && !(name && name->empty())));
        module.appendNew(kConfigParserKey_ModuleCategory, platform::Value(category ? *category : "internal"));
        currentModule_ = platform::Value(std::move(module));
        return;
    }
    if (elementName == "param" && currentModule_.isDictionary()) {
        const std::string* name = attributes.find("name");
        if (!name) return;  // a param without a name has nothing to be stored under
        const std::string* value = attributes.find("value");
        // Without a value the entry is removed, as setting nil does.
        currentModule_.dictRef().set(*name, value ? platform::Value(*value) : platform::Value());
    }
}

void QOLMConfigParser::moduleEnd(const std::string& elementName) {
    if (elementName != "module" || !currentModule_.isDictionary()) return;
    platform::Value name = currentModule_[kConfigParserKey_ModuleName];
    // The module itself, not a copy: later params before the next module still reach it.
    if (name.isString()) content().set(name.string(), currentModule_);
}

void QOLMConfigParser::classStart(const std::string& elementName, const Attributes& attributes) {
    if (elementName == "property" && attributes.get("name") == "videoSourceClassName")
        videoSourceClassName_ = attributes.get("value");
}

void QOLMConfigParser::listItemStart(const std::string& elementName, const Attributes& attributes) {
    if (elementName == "listitem") {
        inMatchingListItem_ = !videoSourceClassName_.empty() && attributes.get("name") == videoSourceClassName_;
        if (inMatchingListItem_) videoSourceClassProperties_ = platform::Value::dictionary();
        return;
    }
    if (inMatchingListItem_ && elementName == "property") {
        if (const std::string* name = attributes.find("name"))
            videoSourceClassProperties_.set(*name, platform::Value(attributes.get("value")));
    }
}

void QOLMConfigParser::listItemEnd(const std::string& elementName) {
    if (elementName == "listitem") inMatchingListItem_ = false;
}
