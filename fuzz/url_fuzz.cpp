// URL texts from feeds and documents: parsed alone and against a base, with
// every part the app reads, and the text as a base for a relative reference.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/URL.h"

namespace {

void urlFuzzParts(const platform::URL& url) {
    url.path();
    url.resourceSpecifier();
    url.lastPathComponent();
    url.pathExtension();
    url.appendingPathComponent("component");
    auto again = platform::URL::parse(url.absoluteString());
    // What a URL prints must read back as the same URL.
    if (!again || !(*again == url)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = ztr::fuzz::documentOf(data, size);
    static const platform::URL base = *platform::URL::parse("https://www.example.test/news/story/index.html?a=1#top");
    if (auto url = platform::URL::parse(text)) {
        urlFuzzParts(*url);
        if (auto relative = platform::URL::parse("../img/a%20b.png?x=1", *url)) urlFuzzParts(*relative);
    }
    if (auto resolved = platform::URL::parse(text, base)) urlFuzzParts(*resolved);
    platform::percentDecode(text);
    platform::percentEncodePathSegment(text);
    platform::percentEscapeCharacters(text, "&=?#");
    return 0;
}
