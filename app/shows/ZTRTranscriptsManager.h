#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/xml/XMLParser.h"

namespace platform {
class HTTPSession;
}

// Fetches a transcript document and gives back the text of its "p"
// elements, one string each, in document order. One request at a time: a
// call while one runs is dropped and its completion never runs.
class ZTRTranscriptsManager : public platform::XMLParserDelegate,
                              public std::enable_shared_from_this<ZTRTranscriptsManager> {
public:
    using Completion = std::function<void(const platform::Value& paragraphs, const platform::ErrorPtr& error)>;
    static constexpr long long kEmptyXMLErrorCode = -101;
    static constexpr const char* kEmptyXMLDescription = "xml is empty";

    static std::shared_ptr<ZTRTranscriptsManager> sharedManager();
    ZTRTranscriptsManager();
    ~ZTRTranscriptsManager() override;

    void loadModelWithUrl(const std::optional<std::string>& url, Completion completion);

    const platform::Value& data() const { return data_; }
    bool isbusy() const { return isbusy_; }
    const std::optional<std::string>& currentString() const { return currentString_; }

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void foundCharacters(platform::XMLParser& parser, const std::string& string) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void parserDidEndDocument(platform::XMLParser&) override {}

private:
    void answer(const platform::Value& responseObject, const Completion& completion);

    platform::Value data_;
    bool isbusy_ = false;
    std::optional<std::string> currentString_;
    // Kept while its request runs: dropping a session cancels what it sends.
    std::shared_ptr<platform::HTTPSession> session_;
};
