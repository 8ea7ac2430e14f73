#pragma once

#include <memory>
#include <string>

#include "QOLMOperation.h"
#include "QOLMXMLParserDelegate.h"

// Fetches one VMAP playlist with the ad-document User-Agent and parses it.
// `info` ends as the parser's {"VMAPDoc": breaks}, {"VMAPError": "No VMAP
// AdBreaks Found"} when the result has no list, {"VMAPError": the parser's
// error} for a malformed document, or none when nothing could be fetched
// (only http and https are fetched). Unless cancelled, the completion is
// posted on the operation's thread under `notificationName`.
class QOLMVMAPOperation : public QOLMOperation, public QOLMXMLParserDelegate {
public:
    QOLMVMAPOperation() = default;

    // Set before the operation is queued.
    const std::string& vmapAdCallURL() const { return vmapAdCallURL_; }
    void setVmapAdCallURL(std::string url) { vmapAdCallURL_ = std::move(url); }

    // "(Apple TV; U; CPU OS <system version> like Mac OS X; en_us)", the
    // User-Agent of the ad-document fetches.
    static std::string adDocumentUserAgent();

    void main() override;
    void didCompleteWithContentDictionary(QOLMXMLParser& parser, const platform::Value& content) override;
    void didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& error) override;

    std::string className() const override { return "QOLMVMAPOperation"; }

private:
    std::string vmapAdCallURL_;
};

using QOLMVMAPOperationPtr = std::shared_ptr<QOLMVMAPOperation>;
