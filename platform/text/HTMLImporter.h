#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Font;
class MutableAttributedString;

// A tolerant HTML-to-attributed-text import on libxml2's HTML parser, for the
// short styled texts of the feeds (deks, captions) and for showing article
// bodies as text. It reads b/strong, i/em, u, a, br, p, div, span, h1-h6,
// lists, pre/code, inline styles (font-family, font-size, color,
// font-weight, font-style, text-decoration, text-align, line-height) and
// <style> rules with tag, class and descendant selectors; entities become
// their characters and whitespace collapses as in a browser. Scripts, styles
// and the head are never shown; nothing is fetched or run (images become
// attachments that only keep their address).
//
// The work of one import is bounded: style rules are looked up by their last
// selector, descendant selectors look a limited way up, and past a limit of
// steps (elements, selector comparisons, declarations) the document's text is
// returned unstyled, so that no feed can hold up the queue that imports it.
struct HTMLImporter {
    // A dek takes a few hundred steps, a 40 KB page styled by a few dozen rules about a hundred thousand.
    static constexpr std::size_t kDefaultWorkLimit = 2'000'000;

    struct Options {
        // The font of text the HTML does not style (default: Times New Roman 12, as the platform's import).
        std::shared_ptr<Font> defaultFont;
        std::size_t workLimit = kDefaultWorkLimit;
        // Documents of the simple shape (paragraphs of text with b, i, em,
        // strong and u, after style elements) are read without the HTML
        // parser, to the same result; false always takes the parser.
        bool simpleReading = true;
    };

    struct Statistics {
        std::size_t work = 0;         // steps taken
        bool fellBackToText = false;  // the limit was passed: the result is the unstyled text
    };

    // nullptr when the input cannot be read as a document (an empty input).
    static std::shared_ptr<MutableAttributedString> attributedStringFromHTML(std::string_view html);
    static std::shared_ptr<MutableAttributedString> attributedStringFromHTML(std::string_view html,
                                                                             const Options& options,
                                                                             Statistics* statistics = nullptr);
    // The text a reader sees, paragraphs separated by blank lines, for the terminal.
    static std::string plainTextFromHTML(std::string_view html, Statistics* statistics = nullptr);
};

}  // namespace platform
