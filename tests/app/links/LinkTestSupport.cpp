/*
 * Shared groundwork for the link tests: it resets the storyboard registry, turns links into
 * comparable text, runs a dictionary parse to its end and registers recording screens. A parse
 * answers through a completion, so the helper pumps the main queue and hands back a record of how
 * and when the completion was called.
 */
#include "tests/app/links/LinkTestSupport.h"

#include "links/ZTRExternalLink.h"
#include "links/ZTRLinkTypes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIStoryboard.h"
#include "settings/ZTRSettings.h"

using platform::Value;

namespace ztr::test {

void LinkTest::SetUp() {
    ManagerTest::SetUp();
    platform::UIStoryboard::removeAllForTesting();
}

std::string LinkTest::describe(const std::shared_ptr<ZTRDeepLink>& link) {
    if (!link) return "none";
    std::string text = link->className();
    // The casts run from link family to link family and the first that fits decides the text, for
    // example "ZTRNewsLink s1". A link that fits none is described by its class name alone.
    if (auto internal = std::dynamic_pointer_cast<ZTRInternalLink>(link)) return text + " " + internal->slug();
    if (auto videos = std::dynamic_pointer_cast<ZTRVideosLink>(link))
        return text + " " + videos->mpxId() + "|" + videos->permalink() + "|" + videos->vTitle();
    if (auto show = std::dynamic_pointer_cast<ZTRShowLink>(link)) return text + " " + show->showMpxPublicId();
    if (auto live = std::dynamic_pointer_cast<ZTRLiveLink>(link))
        return text + " list=" + (live->livestreams().isArray() ? std::to_string(live->livestreams().count()) : "none") +
               " dvr=" + live->dvrId().description();
    if (auto external = std::dynamic_pointer_cast<ZTRExternalLink>(link)) return text + " " + external->url().absoluteString();
    return text;
}

std::shared_ptr<DictionaryParse> LinkTest::parse(const Value& dictionary) {
    auto result = std::make_shared<DictionaryParse>();
    // True just until parseWithDictionary returns, which tells a completion called on the spot
    // from one delivered by a later turn of the queue.
    bool inside = true;
    ZTRDeepLink::parseWithDictionary(dictionary, [result, &inside](const std::shared_ptr<ZTRDeepLink>& link) {
        ++result->calls;
        // Both flags are sticky: one early call or one call off the main thread stays visible even
        // if later calls behave. The link, in contrast, is that of the last call.
        result->calledInsideParse = result->calledInsideParse || inside;
        result->onMainThread = result->onMainThread && platform::isMainThread();
        result->link = link;
    });
    inside = false;
    runUntil([&] { return result->calls > 0; });
    // Waits beyond the first call so that a second completion would still be counted.
    settle();
    return result;
}

void LinkTest::registerScreen(const std::string& storyboard, const std::string& identifier,
                              const std::string& className) {
    platform::UIStoryboard::registerController(storyboard, identifier, [className] {
        return std::make_shared<RecordingLinkScreen>(className);
    });
}

void LinkTest::setInternalBuild(bool on) {
    Value settings = makeSettings();
    settings.set(ZTRDeepLink::kInternalBuildSettingsKey, on);
    // The same dictionary goes to the written settings and to the shared object, so the two agree
    // on the flag.
    writeSettings(settings);
    ZTRSettings::shared()->setDictionary(settings);
}

}  // namespace ztr::test
