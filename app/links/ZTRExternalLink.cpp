/*
 * Turns text into a web link, then builds the in-app browser screen for it. The scheme is checked
 * once, in linkWithURL, so navigateToVC hands on the stored address without testing it again.
 */
#include "links/ZTRExternalLink.h"

#include "links/ZTRLinkDestination.h"
#include "links/ZTRLinkShell.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIViewController.h"

std::shared_ptr<ZTRExternalLink> ZTRExternalLink::linkWithURL(std::string_view text) {
    auto url = platform::URL::parse(text);
    if (!url || !url->isHTTP()) {
        // The in-app browser shows web pages only; other schemes open nothing.
        ZTR_LOG(TRACE, "External link ignored: %@ is not an http or https address", std::string(text));
        return nullptr;
    }
    return std::make_shared<ZTRExternalLink>(*url);
}

std::shared_ptr<platform::UIViewController> ZTRExternalLink::navigateToVC() {
    auto screen = ZTRLinkShell::screen("ZTRNews", "ExternalLink");
    // A null screen also fails this cast, so it is returned as nullptr untouched.
    if (auto destination = dynamic_cast<ZTRLinkDestination*>(screen.get())) destination->setExternalURL(url_);
    return screen;
}
