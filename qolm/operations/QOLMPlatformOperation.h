#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMOperation.h"
#include "QOLMXMLParserDelegate.h"

class QOLMPlatformResourceConfiguration;

// The background job of one media-platform load: builds the SMIL call from
// the configuration, fetches the document, has QOLMMPXSMILParser read it and
// turns the result into a QOLMPlatformModel, announced as {"Model": model}
// through the completion notification.
//
// Fatal errors (code, description), each cancelling the operation so that
// only the first is announced and no completion follows:
//   106 "Error fetching data for SMIL operation using PID: %@\n%@"
//   101 "Error while loading Video: No Media"
//   106 "Content node source URL is missing!"
//   102 / 107 an error the document reports itself (its description), and
//   107 for a document that is not well-formed XML.
class QOLMPlatformOperation : public QOLMOperation, public QOLMXMLParserDelegate {
public:
    QOLMPlatformOperation() = default;
    explicit QOLMPlatformOperation(const platform::Value& info) : QOLMOperation(info) {}

    // Supplies multiBitRateURLString and pid; set before the operation is queued.
    std::shared_ptr<QOLMPlatformResourceConfiguration> platformResourceConfig() const;
    void setPlatformResourceConfig(std::shared_ptr<QOLMPlatformResourceConfiguration> configuration);

    // The SMIL call: every "$PID$" of the template replaced by the PID, or the
    // PID appended when there is none. The PID goes in percent-encoded as a
    // path segment, so it can neither break the URL nor add to its query.
    static std::string platformCallURLString(const std::optional<std::string>& multiBitRateURLString,
                                             const std::optional<std::string>& pid);
    // "hh:mm:ss" (or fewer parts) in whole seconds; none gives 0.
    static std::int64_t endChapterTimeInSecondsFromDurationString(const std::optional<std::string>& duration);

    void main() override;
    void didCompleteWithContentDictionary(QOLMXMLParser& parser, const platform::Value& content) override;
    void didAbortWithError(QOLMXMLParser& parser, const platform::ErrorPtr& error) override;

    std::string className() const override { return "QOLMPlatformOperation"; }

private:
    mutable std::mutex configurationMutex_;
    std::shared_ptr<QOLMPlatformResourceConfiguration> platformResourceConfig_;
};

using QOLMPlatformOperationPtr = std::shared_ptr<QOLMPlatformOperation>;
