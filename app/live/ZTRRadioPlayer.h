#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/media/AVPlayer.h"
#include "platform/ui/Reachability.h"

// The network's radio news stream as audio, also from the lock screen: one
// player for the process. It waits for the provisioning host's first
// reachability report before it can play, and stops for pulled headphones,
// lost connectivity, a reset of the media services and any video that starts.
// Every change of `playing` is announced with
// "ZTRRadioPlayerStateDidChangeNotification" on the main thread.
class ZTRRadioPlayer : public platform::Object {
public:
    static constexpr const char* kStateDidChangeNotification = "ZTRRadioPlayerStateDidChangeNotification";
    static constexpr const char* kNowPlayingTitle = "ZTR Radio News";
    static constexpr const char* kNowPlayingArtist = "ZTRNews";
    static constexpr const char* kArtworkImage = "radio-lock-screen";
    static constexpr const char* kPadTarget = "TGT=ZTRNEWSIPAD";
    static constexpr const char* kPhoneTarget = "TGT=ZTRNEWSIPHONE";

    static std::shared_ptr<ZTRRadioPlayer> sharedPlayer();
    ZTRRadioPlayer();

    void play();
    void stop();
    void togglePlayPause();
    bool isPlaying() const { return playing_; }

    const std::shared_ptr<platform::AVPlayer>& aPlayer() const { return aPlayer_; }
    const std::shared_ptr<platform::Reachability>& hostReachability() const { return hostReachability_; }
    bool networkReachable() const { return networkReachable_; }
    bool interruptedOnPlayback() const { return interruptedOnPlayback_; }

    // The stream's address: settings link 17 followed by the device's "TGT".
    static std::string streamURL();
    // The radio provider's provisioning host: the host of the stream's address.
    static std::string provisioningHost();

    std::string className() const override { return "ZTRRadioPlayer"; }

private:
    void start();
    void reachabilityChanged(const platform::Notification& notification);
    void setupRadio();
    void registerObservers();
    void audioSessionInterrupted(const platform::Notification& notification);
    void audioRouteChanged(const platform::Notification& notification);
    void postStateChange();
    void fillNowPlayingInfo();
    void presentNetworkAlert();

    std::shared_ptr<platform::AVPlayer> aPlayer_;
    std::shared_ptr<platform::Reachability> hostReachability_;
    bool networkReachable_ = false;
    bool playing_ = false;
    bool interruptedOnPlayback_ = false;
    bool observersRegistered_ = false;
    std::vector<platform::ObserverToken> observers_;
};
