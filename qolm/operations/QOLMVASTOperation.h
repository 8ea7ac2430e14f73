#pragma once

#include <memory>
#include <string>

#include "QOLMOperation.h"
#include "QOLMXMLParserDelegate.h"

// Fetches one VAST document with the ad-document User-Agent and parses it.
// `info` ends as the parser's {"VASTDoc": ads}, {"VASTError": "No VAST Ads
// Found"} when the result has no list, {"VASTError": the parser's
// error} for a malformed document, or none when nothing could be fetched
// (only http and https are fetched). Unless cancelled, the completion is
// posted on the operation's thread under `notificationName`.
class QOLMVASTOperation : public QOLMOperation, public QOLMXMLParserDelegate {
public:
    QOLMVASTOperation() = default;

    // Set before the operation is queued.
    const std::string& vastAdCallURL() const { return vastAdCallURL_; }
    void setVastAdCallURL(std::string url) { vastAdCallURL_ = std::move(url); }

    void main() override;
    void didCompleteWithContentDictionary(QOLMXMLParser& parser, const platform::Value& content) override;
    void didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& error) override;

    std::string className() const override { return "QOLMVASTOperation"; }

private:
    std::string vastAdCallURL_;
};

using QOLMVASTOperationPtr = std::shared_ptr<QOLMVASTOperation>;
