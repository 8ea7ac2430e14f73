// HTML deks, captions and pages, as the app imports them into styled text
// (behind its body style rule) and as the terminal shows a page.
#include "fuzz/FuzzSupport.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/MutableAttributedString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string html = ztr::fuzz::documentOf(data, size);
    platform::HTMLImporter::attributedStringFromHTML(html);
    platform::HTMLImporter::attributedStringFromHTML(
        "<style> body { font-family: 'Georgia'; font-size: 17px; line-height: 21px}</style>" + html);
    platform::HTMLImporter::plainTextFromHTML(html);
    return 0;
}
