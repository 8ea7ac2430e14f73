#pragma once

#include <memory>
#include <string_view>

#include "links/ZTRDeepLink.h"
#include "platform/foundation/URL.h"

// A web address outside the site, opened in the in-app browser over the
// front navigation controller. Only http and https addresses make one.
class ZTRExternalLink : public ZTRDeepLink {
public:
    // nullptr (logged at TRACE) for text that is no URL or whose scheme is
    // not http or https.
    static std::shared_ptr<ZTRExternalLink> linkWithURL(std::string_view url);

    // initWithUrl: callers go through linkWithURL, which checks the scheme.
    explicit ZTRExternalLink(platform::URL url) : url_(std::move(url)) {}
    const platform::URL& url() const { return url_; }
    // "ZTRNews" / "ExternalLink": externalURL.
    std::shared_ptr<platform::UIViewController> navigateToVC() override;
    std::string className() const override { return "ZTRExternalLink"; }

private:
    platform::URL url_;
};
