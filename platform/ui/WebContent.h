#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// A piece of a block's text: plain words, or the text of a link with its
// address (resolved against the page's address where it is relative).
// A run "\n" without a link is a line break inside the block.
struct WebTextRun {
    std::string text;
    std::string link;
};

// One block of the text a reader sees: a heading, a paragraph (any other
// block element) or a list item.
struct WebTextBlock {
    enum class Kind { Heading, Paragraph, ListItem };
    Kind kind = Kind::Paragraph;
    std::vector<WebTextRun> runs;
};

// What a web view stand-in knows of the page it shows: the HTML it was
// given (never rendered or run), read as text for the terminal.
struct WebContent {
    std::string html;
    std::string baseURL;
    std::string url;

    // The page's text, paragraphs separated by blank lines.
    std::string plainText() const;
    // The page's readable text by blocks, in document order (libxml2's HTML
    // parser; scripts, styles, the head, images and hidden elements left out).
    std::vector<WebTextBlock> readableBlocks() const;
    // The page's links as (text, address), in document order.
    std::vector<std::pair<std::string, std::string>> links() const;
    // The text of the page's title element ("" when none).
    std::string title() const;
    // The height the body would take in a width (text-metrics model, Georgia
    // 17), with the heights of empty spacer blocks the page sets in its styles.
    double estimatedHeight(double width) const;
    // True for pages whose load script reports the body height through a
    // "ready://" + height navigation (the app's article template does).
    bool reportsHeightOnLoad() const;
};

}  // namespace platform
