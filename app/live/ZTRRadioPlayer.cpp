/*
 * Plays the radio stream through one shared player object and keeps its playing flag in step with
 * the network, the audio session and other playback. Reachability of the stream's host is watched
 * from the start and decides whether play may go ahead. The audio player and the session observers
 * are made on the first play that has a network. Play and stop change the flag first and then post
 * a state change, so listeners read the new value. An interruption sets the flag directly and
 * remembers whether to resume.
 */
#include "live/ZTRRadioPlayer.h"

#include "QOLMConstants.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/MPMediaItemArtwork.h"
#include "platform/media/MPNowPlayingInfoCenter.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIWindow.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRSettings.h"

using platform::Notification;
using platform::Value;

namespace {

// The audio session posts on a thread of its own; the radio's state and its
// announcement belong to the main thread, where the menu updates its buttons.
template <class Handler>
platform::NotificationCenter::Block radioOnMain(std::weak_ptr<ZTRRadioPlayer> weak, Handler handler) {
    // The pointer stays weak across both steps, so neither the observer nor a queued block keeps
    // the radio alive. The notification is copied into the block because it is handled after the
    // post has returned.
    return [weak, handler](const Notification& notification) {
        platform::DispatchQueue::main()->async([weak, handler, notification] {
            if (auto self = weak.lock()) handler(*self, notification);
        });
    };
}

}  // namespace

std::shared_ptr<ZTRRadioPlayer> ZTRRadioPlayer::sharedPlayer() {
    static platform::SharedInstance<ZTRRadioPlayer> instance;
    return instance.get([] {
        auto player = std::make_shared<ZTRRadioPlayer>();
        // Called after construction, because start uses shared_from_this, which works only once a
        // shared_ptr owns the object.
        player->start();
        return player;
    });
}

ZTRRadioPlayer::ZTRRadioPlayer() = default;

void ZTRRadioPlayer::start() {
    std::weak_ptr<ZTRRadioPlayer> weak = std::static_pointer_cast<ZTRRadioPlayer>(shared_from_this());
    // The observer is added before the notifier starts, so that the first report is not missed.
    observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        platform::kReachabilityChangedNotification, Value(), [weak](const Notification& notification) {
            if (auto self = weak.lock()) self->reachabilityChanged(notification);
        }));
    hostReachability_ = platform::Reachability::reachabilityWithHostName(provisioningHost());
    hostReachability_->startNotifier();
}

std::string ZTRRadioPlayer::streamURL() {
    bool pad = platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
    // The link from the settings comes first and the device's target is appended to it. The link
    // is read anew on each call, so a player built later uses the link as it is then.
    return platform::format("%@%@", ZTRSettings::shared()->linkByType(ZTRLink::radioPlayListAAC),
                            pad ? kPadTarget : kPhoneTarget);
}

// Takes the host from the same link that the stream is built from, so the network check concerns
// the server that is played from. A link that does not parse gives an empty name.
std::string ZTRRadioPlayer::provisioningHost() {
    auto url = platform::URL::parse(ZTRSettings::shared()->linkByType(ZTRLink::radioPlayListAAC));
    return url ? url->host() : std::string();
}

void ZTRRadioPlayer::reachabilityChanged(const Notification& notification) {
    // Other reachability objects post under the same name, so only posts from this radio's own one
    // count.
    if (!hostReachability_ || notification.object.object() != hostReachability_) return;
    switch (hostReachability_->currentReachabilityStatus()) {
        case platform::NetworkStatus::ReachableViaWWAN:
            ZTR_LOG(TRACE, "Reachable via WWAN");
            networkReachable_ = true;
            break;
        case platform::NetworkStatus::ReachableViaWiFi:
            ZTR_LOG(TRACE, "Reachable via WiFi");
            networkReachable_ = true;
            break;
        case platform::NetworkStatus::NotReachable:
            networkReachable_ = false;
            if (playing_) {
                // Stop comes before the reset because it pauses the player, which must still
                // exist. With the player gone, the next play builds a new one. The return of the
                // network only sets the flag; it does not restart playback.
                stop();
                aPlayer_.reset();
            }
            break;
    }
}

void ZTRRadioPlayer::play() {
    // Without a network the user gets an alert, and neither the flag nor the now-playing
    // information changes.
    if (!networkReachable_) {
        presentNetworkAlert();
        return;
    }
    // A player that was only paused is used again; setup runs on the first play and after a lost
    // network has dropped the player.
    if (!aPlayer_) setupRadio();
    if (aPlayer_) aPlayer_->play();
    playing_ = true;
    postStateChange();
    fillNowPlayingInfo();
}

void ZTRRadioPlayer::stop() {
    // Pauses and keeps the player, so that the next play needs no setup. Calling this while
    // already stopped still posts a state change.
    if (aPlayer_) aPlayer_->pause();
    playing_ = false;
    postStateChange();
}

void ZTRRadioPlayer::togglePlayPause() {
    if (isPlaying())
        stop();
    else
        play();
}

void ZTRRadioPlayer::setupRadio() {
    if (!networkReachable_) return;
    std::string address = streamURL();
    // The session is configured and activated before the player is made, so that playback starts
    // under the playback category.
    auto session = platform::AVAudioSession::sharedInstance();
    // The session's answers do not matter: playback is attempted anyway.
    session->setCategory(platform::AVAudioSessionCategoryPlayback, platform::AVAudioSessionCategoryOptionAllowBluetooth);
    session->setMode(platform::AVAudioSessionModeDefault);
    session->setActive(true);
    registerObservers();
    auto url = platform::URL::parse(address);
    // An address that does not parse yields a player without an item, so aPlayer_ is set either
    // way.
    aPlayer_ = url ? platform::AVPlayer::playerWithURL(*url) : std::make_shared<platform::AVPlayer>();
}

void ZTRRadioPlayer::registerObservers() {
    // A player rebuilt after lost connectivity keeps the observers of the first.
    if (observersRegistered_) return;
    observersRegistered_ = true;
    std::weak_ptr<ZTRRadioPlayer> weak = std::static_pointer_cast<ZTRRadioPlayer>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    Value session(platform::AVAudioSession::sharedInstance());
    // The interruption and reset observers listen to the shared session alone; the route and
    // playlist ones accept any sender.
    observers_.push_back(center.addObserver(
        platform::AVAudioSessionInterruptionNotification, session,
        radioOnMain(weak, [](ZTRRadioPlayer& self, const Notification& n) { self.audioSessionInterrupted(n); })));
    observers_.push_back(center.addObserver(platform::AVAudioSessionMediaServicesWereResetNotification, session,
                                            radioOnMain(weak, [](ZTRRadioPlayer& self, const Notification&) {
                                                self.stop();
                                            })));
    observers_.push_back(center.addObserver(
        platform::AVAudioSessionRouteChangeNotification, Value(),
        radioOnMain(weak, [](ZTRRadioPlayer& self, const Notification& n) { self.audioRouteChanged(n); })));
    // This one does not go through the main queue, so the radio stops as soon as its block is
    // called, before a playlist gets further.
    observers_.push_back(center.addObserver(kQOLMDidStartPlaylistPlayback, Value(), [weak](const Notification&) {
        if (auto self = weak.lock()) self->stop();
    }));
}

// Handles both ends of an interruption. If it begins while the radio plays, the flag goes down and
// interruptedOnPlayback_ goes up; if the radio was stopped, nothing is noted, so the end will not
// start it. A type other than Began is treated as the end.
void ZTRRadioPlayer::audioSessionInterrupted(const Notification& notification) {
    long long type = notification.userInfo[platform::AVAudioSessionInterruptionTypeKey].integerValue();
    if (type == static_cast<long long>(platform::AVAudioSessionInterruptionType::Began)) {
        // The system has silenced the stream already.
        if (!playing_) return;
        playing_ = false;
        interruptedOnPlayback_ = true;
        postStateChange();
        return;
    }
    long long options = notification.userInfo[platform::AVAudioSessionInterruptionOptionKey].integerValue();
    // The options are a bit mask, so the resume bit is tested with & and other bits do not matter.
    // Both this bit and the remembered playback are needed to resume.
    if ((options & platform::AVAudioSessionInterruptionOptionShouldResume) && interruptedOnPlayback_) {
        play();
        playing_ = true;
        interruptedOnPlayback_ = false;
    }
}

void ZTRRadioPlayer::audioRouteChanged(const Notification& notification) {
    auto reason = static_cast<platform::AVAudioSessionRouteChangeReason>(
        notification.userInfo[platform::AVAudioSessionRouteChangeReasonKey].integerValue());
    // Stops when the old output is gone, so that the radio does not carry on aloud through the
    // speaker. A new output leaves playback as it is.
    if (reason == platform::AVAudioSessionRouteChangeReason::OldDeviceUnavailable) {
        ZTR_LOG(TRACE, "Headphone/Line was pulled. Stopping player");
        stop();
    } else if (reason == platform::AVAudioSessionRouteChangeReason::NewDeviceAvailable) {
        ZTR_LOG(TRACE, "Headphone/Line plugged in");
    }
}

// The post carries no data; listeners ask the player for its state.
void ZTRRadioPlayer::postStateChange() {
    platform::NotificationCenter::defaultCenter().post(kStateDidChangeNotification);
}

void ZTRRadioPlayer::fillNowPlayingInfo() {
    auto image = platform::UIImage::imageNamed(kArtworkImage);
    Value info = Value::dictionary({{platform::MPMediaItemPropertyTitle, kNowPlayingTitle},
                                    {platform::MPMediaItemPropertyArtist, kNowPlayingArtist}});
    // Title and artist are shown even if the image cannot be found; the artwork is added only when
    // there is one.
    if (image) info.set(platform::MPMediaItemPropertyArtwork, Value(std::make_shared<platform::MPMediaItemArtwork>(
                                                                  image, image->size())));
    platform::MPNowPlayingInfoCenter::defaultCenter()->setNowPlayingInfo(info);
}

void ZTRRadioPlayer::presentNetworkAlert() {
    auto window = platform::UIApplication::sharedApplication()->keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    // A controller that already presents another cannot present the alert too, so the presented
    // one is preferred, then the last child.
    auto host = root->presentedViewController();
    if (!host && !root->childViewControllers().empty()) host = root->childViewControllers().back();
    // A root with neither shows the alert itself rather than dropping it.
    if (!host) host = root;
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        "Loading Error", "Network connection is not available now.", platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    host->presentViewController(alert, true);
}
