#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "model_managers/ZTRModelManager.h"
#include "platform/xml/XMLParser.h"
#include "platform/xml/XMLParserDelegate.h"

// The breaking-news ticker, the one XML feed: the items of the last active
// document, its "active" flag and the response's entity tag. Made with the
// plain initialiser: it reaches the breaking-news service directly.
class ZTRBreakingNewsManager : public ZTRModelManager, public platform::XMLParserDelegate {
public:
    static std::shared_ptr<ZTRBreakingNewsManager> sharedManager();
    ZTRBreakingNewsManager() = default;

    // Requests the ticker (the type goes to the service, which ignores it).
    // Success: the document is parsed into the shared manager, the entity
    // tag ("Etag", any case) is kept (none when the response has none) and
    // the block gets (breakingNews, no error). A document that fails to
    // parse gives (none, the parse error) and keeps the previous items and
    // tag. Failure: DEBUG "Error: %@", then (none, the error); nothing changes.
    static void loadModel(const Type& type, Block block);

    // Parses the XML parser object (a Value holding a platform::XMLParser)
    // to its end with namespaces processed, the manager as its delegate.
    void serializeModel(const platform::Value& parser) override;

    // Writes the entity tag, exactly as the server sent it, to
    // Documents/BreakingNewsLastModified.txt, atomically. Nothing is written
    // without a tag (the file keeps its content). False when nothing was written.
    bool writeBreakingNewsLastModified() const;

    // The items of the last active document: an array of ZTRBreakingNews
    // objects, none until the first document is read.
    const platform::Value& breakingNews() const { return breakingNews_; }
    void setBreakingNews(platform::Value items) { breakingNews_ = std::move(items); }
    const std::optional<std::string>& BreakingNewsLastModified() const { return lastModified_; }
    void setBreakingNewsLastModified(std::optional<std::string> tag) { lastModified_ = std::move(tag); }
    const platform::Value& active() const { return active_; }
    void setActive(platform::Value active) { active_ = std::move(active); }
    // Parser state.
    const platform::Value& currentDictionary() const { return currentDictionary_; }
    void setCurrentDictionary(platform::Value dictionary) { currentDictionary_ = std::move(dictionary); }
    const platform::Value& xmlBreakingNews() const { return xmlBreakingNews_; }
    void setXmlBreakingNews(platform::Value dictionary) { xmlBreakingNews_ = std::move(dictionary); }
    const std::optional<std::string>& elementName() const { return elementName_; }
    void setElementName(std::optional<std::string> name) { elementName_ = std::move(name); }
    const std::string& outstring() const { return outstring_; }
    void setOutstring(std::string text) { outstring_ = std::move(text); }
    // The raw item dictionaries of the last active document; read and
    // written whole under a lock, as other threads may take them.
    platform::Value breakingNewsItems() const;
    void setBreakingNewsItems(platform::Value items);

    // XML parser delegate.
    void parserDidStartDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void foundCharacters(platform::XMLParser& parser, const std::string& string) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;

    std::string className() const override { return "ZTRBreakingNewsManager"; }

private:
    platform::Value breakingNews_;
    std::optional<std::string> lastModified_;
    platform::Value active_;
    platform::Value currentDictionary_;
    platform::Value xmlBreakingNews_;
    std::optional<std::string> elementName_;
    std::string outstring_;
    mutable std::mutex itemsMutex_;
    platform::Value breakingNewsItems_;
};
