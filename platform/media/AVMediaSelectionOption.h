#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// One choice of a media selection group: a subtitle or caption language, an
// audio rendition. Built by the engine from the stream's renditions.
class AVMediaSelectionOption : public Object {
public:
    AVMediaSelectionOption(std::string mediaType, std::string displayName, std::string extendedLanguageTag,
                           std::vector<std::string> characteristics);

    const std::string& mediaType() const { return mediaType_; }
    const std::string& displayName() const { return displayName_; }
    // The language as a locale identifier ("en", "es-419"); "" when none.
    const std::string& locale() const { return locale_; }
    // The language tag as the stream gives it (RFC 4646); "" when none.
    const std::string& extendedLanguageTag() const { return extendedLanguageTag_; }
    const std::vector<std::string>& mediaCharacteristics() const { return characteristics_; }
    bool hasMediaCharacteristic(const std::string& characteristic) const;
    bool isPlayable() const { return playable_; }
    void setPlayable(bool playable) { playable_ = playable; }
    // The rendition's own URL text (HLS URI attribute); "" for in-band captions.
    const std::string& uri() const { return uri_; }
    void setURI(std::string uri) { uri_ = std::move(uri); }
    // The in-band channel of closed captions ("CC1"); "" otherwise.
    const std::string& instreamID() const { return instreamID_; }
    void setInstreamID(std::string id) { instreamID_ = std::move(id); }

    std::string className() const override { return "AVMediaSelectionOption"; }
    std::string description() const override;

private:
    std::string mediaType_;
    std::string displayName_;
    std::string locale_;
    std::string extendedLanguageTag_;
    std::vector<std::string> characteristics_;
    bool playable_ = true;
    std::string uri_;
    std::string instreamID_;
};

using AVMediaSelectionOptionPtr = std::shared_ptr<AVMediaSelectionOption>;

}  // namespace platform
