#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/kits/ImaKit.h"

class QOLMPlayer;

// The content playhead the client-side ad provider hands to the ad kit with
// each ad request, so the kit can time its breaks against the content. It
// answers the kit's "IMAContentPlayhead" interface and holds the player
// weakly: the playhead never keeps a player alive.
class QOLMIMAContentPlayhead : public platform::Object, public platform::IMAContentPlayhead {
public:
    // initWithPlayer:. The player may be absent.
    explicit QOLMIMAContentPlayhead(const std::shared_ptr<QOLMPlayer>& player);
    QOLMIMAContentPlayhead() = delete;

    // Seconds into the player's current item; 0 when the player is gone or
    // has no current item.
    double currentTime() const override;

    std::string className() const override { return "QOLMIMAContentPlayhead"; }

private:
    std::weak_ptr<QOLMPlayer> player_;
};

using QOLMIMAContentPlayheadPtr = std::shared_ptr<QOLMIMAContentPlayhead>;
