#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/text/MutableAttributedString.h"

namespace platform {
class Font;
class UIColor;
}

// Readings and text pieces the list managers share when they turn feed items
// into display rows: the empty-feed-value test, the strict and lenient ways
// of reading a feed path, styled titles, deks and the subtitle lines with
// their coloured span and content icon.
//
// Strict reads are Value's own: a step that is null, a text, a number or a
// list where a key must be read raises platform::Exception, which the
// managers' feed-error guards catch. Lenient reads never raise.
struct ZTRListRowBuilder {
    using Value = platform::Value;
    using MutableText = std::shared_ptr<platform::MutableAttributedString>;

    // Missing, null, a text or data of length 0, or a list or dictionary without entries.
    static bool isEmpty(const Value& value);
    // There and not null.
    static bool isPresent(const Value& value) { return !value.isNone() && !value.isNull(); }
    // The value when it is not empty, else the empty text.
    static Value valueOrEmptyText(const Value& value);
    // A value where a text is needed: none and texts pass; any other kind
    // makes the item malformed (raises).
    static const Value& requireText(const Value& value);  // the same value
    // A dictionary the feed may lack: none and dictionaries pass; any other
    // kind makes the feed malformed (raises).
    static Value requireDictionary(const Value& value);
    // Reads the keys one after another; a step that is missing, null or not
    // a dictionary ends the read without a value.
    static Value lenientPath(const Value& root, std::initializer_list<std::string_view> keys);
    // The array to walk for a list the feed may lack: none gives an empty
    // array; a value of another kind raises when `strict`, else counts as no items.
    static Value itemsOf(const Value& list, bool strict);

    // The text in one named font at one size (the empty text for none).
    static Value styled(const char* fontName, double size, const Value& text);
    // The dek of an HTML fragment: styled as the article text, imported as
    // attributed text; none when the import fails.
    static Value dek(const Value& html);
    // How styled() and dek() make their texts when first read, for a builder
    // that keeps a row's deferred texts in one block. A styled text must be
    // none or a text; dekMaker raises as dek() does.
    struct StyledMaker {
        std::shared_ptr<platform::Font> font;
        Value text;
        std::shared_ptr<platform::AttributedString> operator()() const;
    };
    struct DekMaker {
        Value html;
        std::shared_ptr<platform::AttributedString> operator()() const;
    };
    static StyledMaker styledMaker(const char* fontName, double size, const Value& text);
    static DekMaker dekMaker(const Value& html);
    // The text in one font, made mutable, with a foreground colour over its
    // first `colouredLength` UTF-16 units (no colour when `colour` is null).
    static MutableText colouredLine(const std::string& text, double fontSize, std::size_t colouredLength,
                                    const std::shared_ptr<platform::UIColor>& colour);
    // Appends the named icon as a text attachment, then the word in HelveticaNeue 12.
    static void appendIcon(platform::MutableAttributedString& line, const char* imageName, const char* word);
    // "%@     %@     ": each part followed by five blanks, "(null)" for none.
    static std::string subtitleText(const Value& first, const Value& second);

    // The accent red 177, 33, 36 and the system red.
    static std::shared_ptr<platform::UIColor> accentRed();
    static std::shared_ptr<platform::UIColor> systemRed();
};
