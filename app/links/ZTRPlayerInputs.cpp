/*
 * Carries a partly filled set of inputs to the player: makePlayer builds the screen, and applyTo
 * passes on the filled fields through two interfaces. These are tested separately, so a screen
 * adopting just one still gets its share.
 */
#include "links/ZTRPlayerInputs.h"

#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

std::string ZTRPlayerInputs::text(const Value& value) { return value.isString() ? value.string() : std::string(); }

Value ZTRPlayerInputs::textOrNone(const std::string& text) { return text.empty() ? Value() : Value(text); }

void ZTRPlayerInputs::applyTo(platform::UIViewController& player) const {
    if (auto destination = dynamic_cast<ZTRLinkDestination*>(&player)) {
        // The tests ask whether an input was given, not whether it has content: an empty PID is
        // passed on, an unset one is skipped.
        if (PID) destination->setPID(*PID);
        if (permalink) destination->setPermalink(*permalink);
        if (vTitle) destination->setVTitle(*vTitle);
        if (doorType) destination->setDoorType(*doorType);
        if (slug) destination->setSlug(*slug);
    }
    if (auto inputs = dynamic_cast<VODPlayerViewControllerInputs*>(&player)) {
        if (promoImagePath) inputs->setPromoImagePath(*promoImagePath);
        // Likewise, an optional holding a none Value still calls the setter with none.
        if (is360) inputs->setIs360(*is360);
        if (contentType) inputs->setContentType(*contentType);
        if (topic) inputs->setTopic(*topic);
        if (vidSeg) inputs->setVidSeg(*vidSeg);
        if (topicSlug) inputs->setTopicSlug(*topicSlug);
        if (topicPathSlug) inputs->setTopicPathSlug(*topicPathSlug);
    }
}

std::shared_ptr<platform::UIViewController> ZTRPlayerInputs::makePlayer() const {
    auto player = ZTRScreenLookup::screen(kStoryboard, kIdentifier);
    if (player) applyTo(*player);
    return player;
}
