#include "QOLMCCRecord.h"

QOLMCCRecord::QOLMCCRecord()
    : ccText_(platform::MutableAttributedString::make()), defaultStyle_(platform::Value::dictionary()) {}

std::shared_ptr<QOLMCCRecord> QOLMCCRecord::copy() const {
    auto record = std::make_shared<QOLMCCRecord>();
    if (ccText_) record->ccText_ = ccText_->mutableCopy();
    record->defaultStyle_ = defaultStyle_.isDictionary() ? defaultStyle_.mutableCopy() : defaultStyle_;
    record->ccTimeRange_ = ccTimeRange_;
    return record;
}

std::string QOLMCCRecord::description() const {
    return "<QOLMCCRecord " + platform::CMTimeRangeCopyDescription(ccTimeRange_) + " \"" +
           (ccText_ ? ccText_->string() : std::string()) + "\">";
}
