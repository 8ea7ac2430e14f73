#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMOperation.h"
#include "QOLMXMLParserDelegate.h"

// Loads the player configuration: up to three documents (the defaults for
// the network and partner, then the caller's own URL), each parsed into
// modules and merged, a later document replacing whole modules of an earlier
// one. Announces the result on the main queue as kQOLMQOLCConfigurationDone
// (always, unless cancelled: empty when every document failed), after a
// kQOLMQOLCConfigurationError for each document that did not parse and an
// operation error 201 for each that could not be read.
//
// A URL ending in ".js" is a JSONP wrapper around the XML, unwrapped by
// position: 47 characters off the front, 4 off the end, every backslash
// removed. A ".js" answer too short for that counts as a parse failure.
class QOLMConfigOperation : public QOLMOperation, public QOLMXMLParserDelegate {
public:
    QOLMConfigOperation() = default;

    const std::string& userQOLCURLString() const { return userQOLCURLString_; }
    void setUserQOLCURLString(std::string url) { userQOLCURLString_ = std::move(url); }
    const std::optional<std::string>& partner() const { return partner_; }
    void setPartner(std::optional<std::string> partner) { partner_ = std::move(partner); }
    // "mib" selects the partner-aware defaults.
    const std::optional<std::string>& network() const { return network_; }
    void setNetwork(std::optional<std::string> network) { network_ = std::move(network); }
    // Module name -> module dictionary; none until a document has parsed.
    const platform::Value& configModules() const { return configModules_; }

    // The documents in the order they are read.
    std::vector<std::string> configurationURLStrings() const;

    // Hosts of the default documents (settings; "https://" is put in front).
    static std::string playerConfigurationHost();
    static void setPlayerConfigurationHost(std::string host);
    static std::string genericConfigurationHost();
    static void setGenericConfigurationHost(std::string host);

    // The wrapper head's length and the tail's, in characters.
    static constexpr std::size_t kJSONPHeadLength = 47;
    static constexpr std::size_t kJSONPTailLength = 4;
    // The XML inside a ".js" answer; none when it is too short to unwrap.
    static std::optional<std::string> unwrapJSONP(const std::string& body);

    void main() override;
    void didCompleteWithContentDictionary(QOLMXMLParser& parser, const platform::Value& content) override;
    void didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& error) override;

    std::string className() const override { return "QOLMConfigOperation"; }

private:
    // The document as UTF-8 text, or the read error.
    std::optional<std::string> readDocument(const std::string& urlString, platform::ErrorPtr& error);
    void postParseError(const platform::ErrorPtr& error);
    void applyLocationCheck();

    std::string userQOLCURLString_;
    std::optional<std::string> partner_;
    std::optional<std::string> network_;
    platform::Value configModules_;
};

using QOLMConfigOperationPtr = std::shared_ptr<QOLMConfigOperation>;
