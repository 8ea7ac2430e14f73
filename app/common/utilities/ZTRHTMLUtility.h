#pragma once

#include <string>

// Wraps a story body fragment of the feeds into the whole HTML document the
// story screens load: the app's inline style (with the reader's text size),
// a body class for the device kind and size step, header and footer spacers
// whose heights the showing view fills in, and the script that reports the
// rendered body height through a "ready://" address.
class ZTRHTMLUtility {
public:
    // Placeholders the showing view replaces with the spacer heights.
    static constexpr const char* kHeaderHeightPlaceholder = "ZTR_MOBILE_stringForReplacingHeaderHeight";
    static constexpr const char* kFooterHeightPlaceholder = "ZTR_MOBILE_stringForReplacingFooterHeight";
    // The scheme of the height report.
    static constexpr const char* kReadyScheme = "ready";

    // HTMLFromDataString:forContentType: the fragment is used as it is.
    static std::string HTMLFromDataString(const std::string& body, const std::string& contentType);
    // The text-size rules for the current device and the reader's step.
    static std::string HTMLFontSizeFromSettings();
};
