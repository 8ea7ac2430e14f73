#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "player/VODPlayerViewController.h"

namespace ztr::test {

// The on-demand player's inputs as an opener left them, in one dictionary
// ("plays360" is whether it plays as a 360-degree video); none when the
// screen is not the app's player.
inline platform::Value playerInputs(const std::shared_ptr<platform::UIViewController>& screen) {
    auto player = std::dynamic_pointer_cast<VODPlayerViewController>(screen);
    if (!player) return {};
    return platform::Value::dictionary({
        {"PID", player->PID()},
        {"permalink", player->permalink()},
        {"vTitle", player->vTitle()},
        {"promoImagePath", player->promoImagePath()},
        {"is360", player->is360Value()},
        {"doorType", player->doorType()},
        {"slug", player->slug()},
        {"contentType", player->contentType()},
        {"topic", player->topic()},
        {"plays360", player->plays360()},
    });
}

}  // namespace ztr::test
