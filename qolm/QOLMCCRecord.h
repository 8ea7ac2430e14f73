#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/CMTimeRange.h"
#include "platform/text/MutableAttributedString.h"

// One cue of a sidecar caption file: its styled text, its own style and the
// time range it is shown in (hundredths of a second when parsed). Posted with
// kQOLMClosedCaption under kQOLMClosedCaptionRecordKey.
class QOLMCCRecord : public platform::Object {
public:
    // Empty text, an empty style, an invalid range.
    QOLMCCRecord();

    const platform::MutableAttributedStringPtr& ccText() const { return ccText_; }
    void setCcText(platform::MutableAttributedStringPtr text) { ccText_ = std::move(text); }
    // A dictionary of text attributes (font, foreground and background colour).
    const platform::Value& defaultStyle() const { return defaultStyle_; }
    void setDefaultStyle(platform::Value style) { defaultStyle_ = std::move(style); }
    const platform::CMTimeRange& ccTimeRange() const { return ccTimeRange_; }
    void setCcTimeRange(const platform::CMTimeRange& range) { ccTimeRange_ = range; }

    // A record of its own: the text and the style are copied.
    std::shared_ptr<QOLMCCRecord> copy() const;

    std::string className() const override { return "QOLMCCRecord"; }
    std::string description() const override;

private:
    platform::MutableAttributedStringPtr ccText_;
    platform::Value defaultStyle_;
    platform::CMTimeRange ccTimeRange_ = platform::kCMTimeRangeInvalid;
};

using QOLMCCRecordPtr = std::shared_ptr<QOLMCCRecord>;
