/*
 * Turns a URL, a string or a dictionary into a deep link and follows it unless a block alert is
 * up.
 */
#include "links/ZTRDeepLink.h"
#include "platform/foundation/URL.h"
#include "startup/AppDelegate.h"

using platform::Value;

void AppDelegate::followLink(const Value& urlOrDictionary) {
    if (urlOrDictionary.isURL() || urlOrDictionary.isString()) {
        std::string text = urlOrDictionary.isURL() ? urlOrDictionary.url().absoluteString() : urlOrDictionary.string();
        auto link = ZTRDeepLink::parseWithURL(text, 0);
        if (link && !isBlockAlertPresented_) link->follow();
        return;
    }
    if (!urlOrDictionary.isDictionary()) return;
    // The answer comes through a callback, so the delegate is held weakly and the alert flag is
    // read on arrival.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    ZTRDeepLink::parseWithDictionary(urlOrDictionary, [weak](const std::shared_ptr<ZTRDeepLink>& link) {
        auto self = weak.lock();
        if (!self || !link || self->isBlockAlertPresented_) return;
        link->follow();
    });
}
