#include "common/utilities/ZTRHTMLUtility.h"

#include "main/ZTRUser.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIDevice.h"

namespace {

constexpr const char* kDocumentFormat =
    "<html><head>%@<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" /></head>"
    "<body><div style=\"height: %@\"></div>%@%@<div style=\"height: %@\"></div></body></html>";

constexpr const char* kHeadingRule =
    ".entry h3{font-family: \"HelveticaNeue-Thin\", \"Helvetica Neue Thin\", \"Helvetica Neue\", Helvetica, Arial, "
    "sans-serif; font-weight: 300; font-size: 26px; margin-top: 30px;}";
constexpr const char* kNoSelectionRule = "*{-webkit-touch-callout: none; -webkit-user-select: none;}";
constexpr const char* kCopyrightRule = ".copyright{font-style: italic;}";
// A tablet in portrait keeps 15 per cent of the width free on each side.
constexpr const char* kTabletMarginRule =
    "  \n@media only screen and (min-device-width: 481px) and (max-device-width: 1024px) and (orientation:portrait) "
    "{.regularWidth {margin:0 15%}} \n";

constexpr const char* kHeightScript =
    "<script type=\"text/javascript\">window.onload = function() { window.location.href = \"ready://\" + "
    "document.body.offsetHeight;}</script>";

bool isTablet() { return platform::UIDevice::currentDevice()->isPad(); }

unsigned long currentStep() { return ZTRUser::sharedUser()->appFontSize(); }

std::string bodyStartTag(bool tablet, unsigned long step) {
    if (tablet) {
        if (step == 1) return "<body class=\"regularWidth tablet font-small\">";
        if (step == 3) return "<body class=\"regularWidth tablet font-large\">";
        return "<body class=\"regularWidth tablet\">";
    }
    if (step == 1) return "<body class=\"font-small\">";
    if (step == 3) return "<body class=\"font-large\">";
    return "<body>";
}

std::string articleElement(const std::string& body, const std::string& contentType) {
    if (contentType == "content_media_post")
        return "<article class=\"story-body\"><div class=\"entry\">" + body + "</div></article>";
    return "<article class=\"story-body\">" + body + "</article>";
}

std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

std::string ZTRHTMLUtility::HTMLFontSizeFromSettings() {
    bool tablet = isTablet();
    switch (currentStep()) {
    case 1:
        return tablet ? ".entry h3{font-size:23px;}" : ".entry h3{font-size:21px;}";
    case 2:
        return tablet ? "body {font-size: 20px; line-height: 26px;} .entry h3{font-size:27px;}"
                      : "body {font-size: 18px; line-height: 24px;} .entry h3{font-size:24px;}";
    case 3:
        return tablet ? ".entry h3{font-size:31px;}" : ".entry h3{font-size:29px;}";
    default:
        // Until the reader picks a size (step 0), the page keeps its own sizes.
        return "";
    }
}

std::string ZTRHTMLUtility::HTMLFromDataString(const std::string& body, const std::string& contentType) {
    std::string style = std::string("<style>") + kHeadingRule + kNoSelectionRule + kCopyrightRule + kTabletMarginRule +
                        HTMLFontSizeFromSettings() + "</style>";
    std::string format = replaceFirst(kDocumentFormat, "<body>", bodyStartTag(isTablet(), currentStep()));
    return platform::format(format, style, kHeaderHeightPlaceholder, articleElement(body, contentType), kHeightScript,
                            kFooterHeightPlaceholder);
}
