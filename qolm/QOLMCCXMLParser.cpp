#include "QOLMCCXMLParser.h"

#include <algorithm>
#include <cctype>

#include "AVPlayer_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "UIColor_QOLM.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/ui/UIColor.h"
#include "platform/xml/XMLParser.h"

using platform::Value;

namespace {

bool captionFaceIsBold(const std::string& face) {
    return face.find("Bold") != std::string::npos || face.find("Black") != std::string::npos ||
           face.find("Heavy") != std::string::npos;
}

bool captionFaceIsItalic(const std::string& face) {
    return face.find("Italic") != std::string::npos || face.find("Oblique") != std::string::npos;
}

// The face of the same family and size with the bold and italic traits as
// asked (a trait not asked about stays); the font itself when the family has
// no such face.
platform::FontPtr captionFontWithTraits(const platform::FontPtr& font, std::optional<bool> bold,
                                        std::optional<bool> italic) {
    bool wantBold = bold.value_or(font->isBold());
    bool wantItalic = italic.value_or(font->isItalic());
    if (font->isBold() == wantBold && font->isItalic() == wantItalic) return font;
    for (const std::string& face : platform::Font::fontNamesForFamilyName(font->familyName())) {
        if (face.find("Condensed") != std::string::npos) continue;
        if (captionFaceIsBold(face) == wantBold && captionFaceIsItalic(face) == wantItalic)
            if (auto made = platform::Font::fontWithName(face, font->pointSize())) return made;
    }
    return font;
}

platform::FontPtr captionFontIn(const Value& style) {
    return style.isDictionary() ? style[platform::NSFontAttributeName].objectAs<platform::Font>() : nullptr;
}

// Adds every entry of `style` over the whole text.
void addCaptionStyle(platform::MutableAttributedString& text, const Value& style) {
    if (!style.isDictionary() || text.length() == 0) return;
    text.addAttributes(style.dictRef(), platform::makeRange(0, text.length()));
}

void removeCaptionStyle(platform::MutableAttributedString& text, const Value& style) {
    if (!style.isDictionary() || text.length() == 0) return;
    for (const auto& [name, value] : style.dictRef()) text.removeAttribute(name, platform::makeRange(0, text.length()));
}

// The seconds part in hundredths: the whole seconds and at most two digits
// of the fraction, read from the text so that 0.29 stays 29.
std::optional<std::int64_t> captionSecondsInHundredths(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t whole = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, text[i] - '0', &whole))
            return std::nullopt;
    }
    std::int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (int digit = 0; digit < 2; ++digit) {
            fraction *= 10;
            if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) fraction += text[i++] - '0';
        }
    }
    std::int64_t hundredths;
    if (__builtin_mul_overflow(whole, 100, &hundredths) || __builtin_add_overflow(hundredths, fraction, &hundredths))
        return std::nullopt;
    return negative ? -hundredths : hundredths;
}

std::vector<std::string> captionSplitAtColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

}  // namespace

// Player items parse their caption files with this class from the moment the
// framework is loaded.
[[maybe_unused]] static const bool kQOLMCCXMLParserInstalled = (QOLMCCXMLParser::install(), true);

QOLMCCXMLParser::QOLMCCXMLParser()
    : styleAttributes_(Value::dictionary()),
      rawStyles_(Value::dictionary()),
      searchQueue_(platform::DispatchQueue::serial("com.ztr.qolm.captions.search")) {}

QOLMCCXMLParser::~QOLMCCXMLParser() { stopCCNotifications(); }

void QOLMCCXMLParser::install() {
    QOLMPlayerItem::setCaptionParserMaker([] { return std::make_shared<QOLMCCXMLParser>(); });
}

// --- Parsing ---

bool QOLMCCXMLParser::parseCaptionData(const std::string& bytes) {
    // What an earlier, broken document left open does not reach this one.
    currentElementStack_.clear();
    currentStyleStack_.clear();
    openParagraphs_ = 0;
    openStylings_ = 0;
    pendingText_.clear();
    skippingCue_ = false;
    platform::XMLParser parser(bytes);
    // The platform parser holds its delegate weakly; this handle lives for the parse.
    std::shared_ptr<platform::XMLParserDelegate> self(static_cast<platform::XMLParserDelegate*>(this),
                                                      [](platform::XMLParserDelegate*) {});
    parser.setDelegate(self);
    return parser.parse();
}

QOLMCCRecord* QOLMCCXMLParser::lastCue() const { return ccRecords_.empty() ? nullptr : ccRecords_.back().get(); }

Value QOLMCCXMLParser::innermostStyle() const {
    return currentStyleStack_.empty() ? Value() : currentStyleStack_.back().second;
}

std::optional<std::int64_t> QOLMCCXMLParser::clockTimeInHundredths(const std::string& text) {
    std::vector<std::string> parts = captionSplitAtColons(text);
    if (parts.size() < 3) return std::nullopt;
    std::int64_t hours = platform::text_reading::integerValue(parts[0]);
    std::int64_t minutes = platform::text_reading::integerValue(parts[1]);
    std::optional<std::int64_t> seconds = captionSecondsInHundredths(parts[2]);
    std::int64_t total;
    std::int64_t minuteHundredths;
    if (!seconds || __builtin_mul_overflow(hours, 360000, &total) ||
        __builtin_mul_overflow(minutes, 6000, &minuteHundredths) ||
        __builtin_add_overflow(total, minuteHundredths, &total) || __builtin_add_overflow(total, *seconds, &total))
        return std::nullopt;
    return total;
}

Value QOLMCCXMLParser::colorForName(const std::string& name) {
    using platform::UIColor;
    using Maker = std::shared_ptr<UIColor> (*)();
    static const std::pair<const char*, Maker> kNamed[] = {
        {"black", &UIColor::blackColor},   {"darkGray", &UIColor::darkGrayColor},
        {"lightGray", &UIColor::lightGrayColor}, {"white", &UIColor::whiteColor},
        {"gray", &UIColor::grayColor},     {"red", &UIColor::redColor},
        {"green", &UIColor::greenColor},   {"blue", &UIColor::blueColor},
        {"yellow", &UIColor::yellowColor}, {"orange", &UIColor::orangeColor},
    };
    for (const auto& [colourName, make] : kNamed)
        if (name == colourName) return Value(make());
    // The platform's other named colours, which our colour class does not name.
    struct Mixed {
        const char* name;
        double red, green, blue;
    };
    static const Mixed kMixed[] = {
        {"cyan", 0, 1, 1}, {"magenta", 1, 0, 1}, {"purple", 0.5, 0, 0.5}, {"brown", 0.6, 0.4, 0.2}};
    for (const auto& colour : kMixed)
        if (name == colour.name) return Value(UIColor::colorWithRed(colour.red, colour.green, colour.blue, 1));
    if (name.size() > 1 && name.front() == '#') {
        std::size_t first = name.find_first_not_of('#');
        std::size_t last = name.find_last_not_of('#');
        std::string hex = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        return Value(UIColor_QOLM::colorFromHex(hex));
    }
    return Value(UIColor::blackColor());
}

void QOLMCCXMLParser::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                      const std::string&, const Attributes& attributes) {
    flushPendingText();
    currentElementStack_.push_back(elementName);
    if (elementName == "style") {
        if (openStylings_ > 0) styleStart(attributes);
    } else if (elementName == "styling") {
        ++openStylings_;
    } else if (elementName == "body") {
        bodyStart(attributes);
    } else if (elementName == "p") {
        ++openParagraphs_;
        paragraphStart(attributes);
    } else if (elementName == "br") {
        if (openParagraphs_ > 0 && !skippingCue_) appendToLastCue("\n");
    } else if (elementName == "span") {
        if (openParagraphs_ > 0 && !skippingCue_) spanStart(attributes);
    }
}

void QOLMCCXMLParser::styleStart(const Attributes& attributes) {
    platform::FontPtr font;
    if (const std::string* family = attributes.find("tts:fontFamily"))
        font = platform::Font::fontWithName(*family, kCaptionFontSize);
    if (!font) font = platform::Font::systemFontOfSize(kCaptionFontSize);
    Value style = Value::dictionary();
    if (const std::string* color = attributes.find("tts:color"))
        style.set(platform::NSForegroundColorAttributeName, colorForName(*color));
    if (const std::string* color = attributes.find("tts:backgroundColor"))
        style.set(platform::NSBackgroundColorAttributeName, colorForName(*color));
    if (const std::string* fontStyle = attributes.find("tts:fontStyle"))
        font = captionFontWithTraits(font, std::nullopt, *fontStyle == "italic");
    if (const std::string* fontWeight = attributes.find("tts:fontWeight"))
        font = captionFontWithTraits(font, *fontWeight == "bold", std::nullopt);
    style.set(platform::NSFontAttributeName, Value(font));

    const std::string* id = attributes.find("xml:id");
    if (!id) id = attributes.find("id");
    std::string key = id ? *id : std::string("default");
    styleAttributes_.set(key, style);
    rawStyles_.set(key, attributes.dictionary());
}

void QOLMCCXMLParser::bodyStart(const Attributes& attributes) {
    const std::string* id = attributes.find("style");
    if (!id) return;
    Value style = styleAttributes_[*id];
    // A body naming a style the document does not define has no style.
    if (!style.isDictionary()) return;
    if (currentStyleStack_.empty())
        currentStyleStack_.emplace_back("body", style);
    else
        currentStyleStack_.front() = {"body", style};
}

void QOLMCCXMLParser::paragraphStart(const Attributes& attributes) {
    auto readTime = [&](const char* name) -> std::optional<std::int64_t> {
        const std::string* text = attributes.find(name);
        return text ? clockTimeInHundredths(*text) : std::optional<std::int64_t>(0);
    };
    std::optional<std::int64_t> begin = readTime("begin");
    std::optional<std::int64_t> end = readTime("end");
    // A time this reader cannot place (an offset such as "5s") drops the cue
    // rather than showing it at the wrong moment.
    skippingCue_ = !begin || !end;
    if (skippingCue_) return;
    platform::CMTimeRange range =
        platform::CMTimeRangeFromTimeToTime(platform::CMTimeMake(*begin, 100), platform::CMTimeMake(*end, 100));

    std::lock_guard lock(lock_);
    if (QOLMCCRecord* last = lastCue(); last && platform::CMTimeRangeEqual(last->ccTimeRange(), range)) {
        // A second paragraph of the same cue: it goes on after a line break.
        appendToLastCue("\n");
        return;
    }
    Value style = innermostStyle();
    style = style.isDictionary() ? style.mutableCopy() : Value::dictionary();
    if (const std::string* id = attributes.find("style")) {
        Value own = styleAttributes_[*id];
        if (own.isDictionary())
            for (const auto& [name, value] : own.dictRef()) style.set(name, value);
    }
    if (style.count() == 0) {
        Value fallback = styleAttributes_["default"];
        style = fallback.isDictionary() ? fallback.mutableCopy() : Value::dictionary();
    }
    auto record = std::make_shared<QOLMCCRecord>();
    record->setCcTimeRange(range);
    record->setDefaultStyle(style);
    currentStyleStack_.emplace_back("p", style);
    ccRecords_.push_back(std::move(record));
}

void QOLMCCXMLParser::spanStart(const Attributes& attributes) {
    QOLMCCRecord* cue = lastCue();
    if (!cue) return;
    Value style = innermostStyle();
    style = style.isDictionary() ? style.mutableCopy() : Value::dictionary();
    if (const std::string* color = attributes.find("tts:color"))
        style.set(platform::NSForegroundColorAttributeName, colorForName(*color));

    // The traits start from the font the text carries at its end.
    platform::MutableAttributedString& text = *cue->ccText();
    platform::FontPtr lastFont;
    if (text.length() > 0)
        lastFont = text.attributeAtIndex(platform::NSFontAttributeName, text.length() - 1).objectAs<platform::Font>();
    if (!lastFont) lastFont = platform::Font::systemFontOfSize(kCaptionFontSize);
    if (const std::string* fontStyle = attributes.find("tts:fontStyle"))
        style.set(platform::NSFontAttributeName,
                  Value(captionFontWithTraits(lastFont, std::nullopt, *fontStyle == "italic")));
    if (const std::string* fontWeight = attributes.find("tts:fontWeight"))
        style.set(platform::NSFontAttributeName,
                  Value(captionFontWithTraits(lastFont, *fontWeight == "bold", std::nullopt)));
    if (const std::string* fontSize = attributes.find("tts:fontSize")) {
        if (platform::FontPtr font = captionFontIn(style))
            style.set(platform::NSFontAttributeName,
                      Value(font->fontWithSize(platform::text_reading::doubleValue(*fontSize))));
    }
    currentStyleStack_.emplace_back("span", style);
    addCaptionStyle(text, style);
}

void QOLMCCXMLParser::appendToLastCue(const std::string& text) {
    QOLMCCRecord* cue = lastCue();
    if (!cue || text.empty()) return;
    platform::MutableAttributedString& cueText = *cue->ccText();
    // The new text takes the attributes of the character before it.
    cueText.replaceCharactersInRange(platform::makeRange(cueText.length(), 0), text);
}

void QOLMCCXMLParser::foundCharacters(platform::XMLParser&, const std::string& string) {
    if (openParagraphs_ == 0 || skippingCue_) return;
    // The XML layer hands one text over in pieces (at line breaks and
    // references): the text is trimmed as a whole at the next element.
    pendingText_ += string;
}

void QOLMCCXMLParser::flushPendingText() {
    if (pendingText_.empty()) return;
    // Line ends go, spaces stay.
    appendToLastCue(platform::strings::trimNewlines(pendingText_));
    pendingText_.clear();
}

void QOLMCCXMLParser::didEndElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                    const std::string&) {
    flushPendingText();
    if (!currentElementStack_.empty() && currentElementStack_.back() == elementName) {
        currentElementStack_.pop_back();
        if (elementName == "p" && openParagraphs_ > 0) --openParagraphs_;
        if (elementName == "styling" && openStylings_ > 0) --openStylings_;
    }
    if (elementName == "p") skippingCue_ = false;
    if (currentStyleStack_.empty() || currentStyleStack_.back().first != elementName) return;

    // The element's styling leaves the cue; what encloses it styles the whole text again.
    Value ending = currentStyleStack_.back().second;
    currentStyleStack_.pop_back();
    QOLMCCRecord* cue = lastCue();
    if (!cue) return;
    removeCaptionStyle(*cue->ccText(), ending);
    addCaptionStyle(*cue->ccText(), currentStyleStack_.empty() ? cue->defaultStyle() : innermostStyle());
}

std::vector<QOLMCCRecordPtr> QOLMCCXMLParser::ccRecords() const {
    std::lock_guard lock(lock_);
    return ccRecords_;
}

// --- Dispatch ---

void QOLMCCXMLParser::setPlayerItem(std::weak_ptr<QOLMPlayerItem> item) {
    std::lock_guard lock(lock_);
    playerItem_ = std::move(item);
}

std::shared_ptr<QOLMPlayerItem> QOLMCCXMLParser::playerItem() const {
    std::lock_guard lock(lock_);
    return playerItem_.lock();
}

platform::CMTimeRange QOLMCCXMLParser::lastDispatchedRange() const {
    std::lock_guard lock(lock_);
    return lastDispatchedRange_;
}

void QOLMCCXMLParser::startCCNotificationsForPlayer(const std::shared_ptr<QOLMPlayer>& player) {
    if (!player) return;
    stopCCNotifications();  // one observer at a time
    std::weak_ptr<platform::Object> weakSelf = weak_from_this();
    platform::ObjectPtr token = player->addPeriodicTimeObserverForInterval(
        platform::CMTimeMakeWithSeconds(kDispatchInterval, 1000), nullptr, [weakSelf](const platform::CMTime&) {
            auto self = std::static_pointer_cast<QOLMCCXMLParser>(weakSelf.lock());
            if (!self) return;
            auto item = self->playerItem();
            if (!item) return;
            platform::CMTime time = item->currentContentTime();
            // The player changes its current item on the main queue: it is
            // asked here, never from the search queue.
            bool itemIsCurrent = self->playerItemIsCurrent();
            // A serial queue keeps the searches in tick order, so that a late
            // search of an earlier time cannot post a cue already left.
            self->searchQueue_->async([weakSelf, time, itemIsCurrent] {
                if (auto parser = std::static_pointer_cast<QOLMCCXMLParser>(weakSelf.lock()))
                    parser->dispatchCCNotificationForTime(time, itemIsCurrent);
            });
        });
    std::lock_guard lock(lock_);
    timeObserver_ = std::move(token);
    observedPlayer_ = player;
}

void QOLMCCXMLParser::stopCCNotifications() {
    platform::ObjectPtr token;
    std::shared_ptr<QOLMPlayer> player;
    {
        std::lock_guard lock(lock_);
        player = observedPlayer_.lock();
        if (!timeObserver_ || !player) return;
        token = std::move(timeObserver_);
        timeObserver_.reset();
        observedPlayer_.reset();
    }
    AVPlayer_QOLM::QOLM_removeTimeObserver(*player, token);
}

bool QOLMCCXMLParser::playerItemIsCurrent() const {
    std::shared_ptr<QOLMPlayerItem> item;
    std::shared_ptr<QOLMPlayer> player;
    {
        std::lock_guard lock(lock_);
        item = playerItem_.lock();
        player = observedPlayer_.lock();
    }
    return item && player && player->currentItem() == item;
}

void QOLMCCXMLParser::dispatchCCNotificationForTime(const platform::CMTime& time, bool itemIsCurrent) {
    // While another item (an ad) is current, its time is not the content's.
    if (!itemIsCurrent || !playerItem()) return;
    processCCNotification(time, false);
}

void QOLMCCXMLParser::processCCNotification(const platform::CMTime& time, bool) {
    QOLMCCRecordPtr post;
    std::shared_ptr<QOLMPlayer> player;
    {
        std::lock_guard lock(lock_);
        if (platform::CMTimeRangeContainsTime(lastDispatchedRange_, time)) return;
        auto found = std::find_if(ccRecords_.begin(), ccRecords_.end(), [&](const QOLMCCRecordPtr& record) {
            return platform::CMTimeRangeContainsTime(record->ccTimeRange(), time);
        });
        if (found == ccRecords_.end()) return;
        lastDispatchedRange_ = (*found)->ccTimeRange();
        // Each post carries a copy of its own, so that what a reader on the
        // main queue holds never changes under it.
        post = (*found)->copy();
        player = observedPlayer_.lock();
        if (auto item = playerItem_.lock()) addCaptionStyle(*post->ccText(), item->closedCaptionStylingAttributes());
    }
    platform::DispatchQueue::main()->async([post, player] {
        platform::NotificationCenter::defaultCenter().post(
            kQOLMClosedCaption, player ? Value(player) : Value(),
            Value::dictionary({{kQOLMClosedCaptionRecordKey, Value(post)}}));
    });
}
