#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QOLMCCRecord.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/CMTime.h"
#include "platform/media/CMTimeRange.h"
#include "platform/xml/XMLParserDelegate.h"

class QOLMPlayer;

// The parser of a sidecar caption file in the timed-text dialect (styles in
// a `styling` section, cues as `p` elements with clock-time `begin` and
// `end`), and the dispatcher of its cues: once started on a player it looks
// every quarter second for the cue the content time has entered and posts it
// as kQOLMClosedCaption (object: the player; userInfo
// {kQOLMClosedCaptionRecordKey: a QOLMCCRecord}), once per cue entered.
//
// Element and attribute names are compared as written (no namespace
// processing). A finished cue carries one style over its whole text: the
// `body` style when the `body` names one, else its own style (the `p`'s
// style over the styles around it, else the "default" style).
//
// Parsed once, on the thread of the caption download; cue searches run in
// tick order on a serial queue of the parser's own, under its lock, and never
// touch the player; posts on the main queue.
class QOLMCCXMLParser : public platform::Object,
                        public platform::XMLParserDelegate,
                        public QOLMPlayerItemCaptionParser {
public:
    // The font size of every caption style, in points.
    static constexpr double kCaptionFontSize = 15;
    // Seconds between two looks at the content time.
    static constexpr double kDispatchInterval = 0.25;

    QOLMCCXMLParser();
    ~QOLMCCXMLParser() override;

    // Makes the player items parse their caption files with this class. The
    // framework does so when it is loaded.
    static void install();

    // --- What the player item asks ---
    // Runs the platform XML parser over the file; true when it parsed.
    bool parseCaptionData(const std::string& bytes) override;
    void setPlayerItem(std::weak_ptr<QOLMPlayerItem> item) override;
    std::shared_ptr<QOLMPlayerItem> playerItem() const;
    // A periodic observer on the player, every quarter second on the main queue.
    void startCCNotificationsForPlayer(const std::shared_ptr<QOLMPlayer>& player) override;
    // Removes the observer, when one is installed. Also run at destruction.
    void stopCCNotifications() override;

    // On the main queue, where the player changes its items: whether the
    // item is the observed player's current item (not while an ad plays).
    bool playerItemIsCurrent() const;
    // The search step (on the search queue), with what playerItemIsCurrent
    // answered at the tick: nothing when the item is gone or was not
    // current, else processCCNotification.
    void dispatchCCNotificationForTime(const platform::CMTime& time, bool itemIsCurrent);
    // Under the lock: the first cue containing the time, unless the time is
    // still in the cue posted last; the cue is posted, as a copy with the
    // item's caption styling laid over its text, on the main queue. The flag
    // has no effect.
    void processCCNotification(const platform::CMTime& time, bool redispatch);

    // --- What the parse built ---
    std::vector<QOLMCCRecordPtr> ccRecords() const;
    // Style id -> text attributes, and the style elements' raw attributes.
    const platform::Value& styleAttributes() const { return styleAttributes_; }
    const platform::Value& rawStyles() const { return rawStyles_; }
    platform::CMTimeRange lastDispatchedRange() const;

    // A clock time "h:m:s.fraction" in hundredths of a second (the fraction
    // below a hundredth cut off; parts after the third ignored); none for a
    // text of fewer than three parts.
    static std::optional<std::int64_t> clockTimeInHundredths(const std::string& text);
    // The colour a timed-text colour value names; black when it names none.
    static platform::Value colorForName(const std::string& name);

    std::string className() const override { return "QOLMCCXMLParser"; }

    // --- platform parser callbacks ---
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const Attributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(platform::XMLParser& parser, const std::string& string) override;

private:
    using StyleEntry = std::pair<std::string, platform::Value>;

    // Appends the text collected since the last element boundary to the last cue.
    void flushPendingText();
    void styleStart(const Attributes& attributes);
    void bodyStart(const Attributes& attributes);
    void paragraphStart(const Attributes& attributes);
    void spanStart(const Attributes& attributes);
    void appendToLastCue(const std::string& text);
    platform::Value innermostStyle() const;
    QOLMCCRecord* lastCue() const;

    mutable std::mutex lock_;
    std::weak_ptr<QOLMPlayerItem> playerItem_;
    std::vector<QOLMCCRecordPtr> ccRecords_;
    std::vector<std::string> currentElementStack_;
    // How many `p` and `styling` elements the stack holds, so that no text
    // piece or element has to scan it.
    std::size_t openParagraphs_ = 0;
    std::size_t openStylings_ = 0;
    // Text of the open `p` not yet appended (see foundCharacters).
    std::string pendingText_;
    std::vector<StyleEntry> currentStyleStack_;
    platform::Value styleAttributes_;
    platform::Value rawStyles_;
    // Inside a `p` whose times could not be read: its content is dropped.
    bool skippingCue_ = false;
    platform::ObjectPtr timeObserver_;
    std::weak_ptr<QOLMPlayer> observedPlayer_;
    platform::CMTimeRange lastDispatchedRange_ = platform::kCMTimeRangeInvalid;
    std::shared_ptr<platform::DispatchQueue> searchQueue_;
};

using QOLMCCXMLParserPtr = std::shared_ptr<QOLMCCXMLParser>;
