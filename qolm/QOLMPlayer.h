#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVQueuePlayer.h"

class QOLMPlayer;
class QOLMPlayerItem;

// The player's delegate (the playlist manager): the start and end of a
// fast-forward. Both methods are required.
class QOLMPlayerDelegate {
public:
    virtual ~QOLMPlayerDelegate() = default;
    virtual void playerDidStartTimeJump(QOLMPlayer& player) = 0;
    virtual void playerDidEndTimeJump(QOLMPlayer& player) = 0;
};

// The framework's one queue player. Every play and pause sent to it is
// reported to the delegate of its current content item (as a user request
// or as a pause or resume for an ad); a seek by content time is handed to
// that delegate, which maps content time onto stream time; AirPlay changes
// are posted as kQOLMAirplayActivated / kQOLMAirplayDeactivated, and a
// fast-forward (a rate of 2 or more, whole numbers) is reported to the
// player's delegate as a time jump.
//
// The current content item is the current item when it is a QOLMPlayerItem;
// with any other item (an ad's) nothing is reported. Property changes are
// handled on the thread that makes them; nothing here locks.
class QOLMPlayer : public platform::AVQueuePlayer {
public:
    QOLMPlayer();
    ~QOLMPlayer() override;

    std::shared_ptr<QOLMPlayerDelegate> playerDelegate() const { return playerDelegate_.lock(); }
    void setPlayerDelegate(std::weak_ptr<QOLMPlayerDelegate> delegate) { playerDelegate_ = std::move(delegate); }

    // Base play / pause, then playerItemDidPlayOnUserRequest / playerItemDidPauseOnUserRequest.
    void play() override;
    void pause() override;
    // Base play / pause, then playerItemDidPlayAfterAd / playerItemDidPauseForAd.
    void playAfterAd();
    void pauseForAd();
    // Base play / pause, reporting nothing.
    void playInternal();
    void pauseInternal();
    // Hands the seek (content seconds) to the current content item's delegate;
    // the player does not seek by itself.
    void seektoContentTimeInterval(double seconds);
    std::shared_ptr<QOLMPlayerItem> currentQOLMItem() const;

    // Holders for clients; the framework never reads or writes them.
    const platform::ObjectPtr& boundaryObserver() const { return boundaryObserver_; }
    void setBoundaryObserver(platform::ObjectPtr v) { boundaryObserver_ = std::move(v); }
    const platform::ObjectPtr& periodObserver() const { return periodObserver_; }
    void setPeriodObserver(platform::ObjectPtr v) { periodObserver_ = std::move(v); }
    // A mutable array, created empty.
    const platform::Value& eventListeners() const { return eventListeners_; }
    void setEventListeners(platform::Value v) { eventListeners_ = std::move(v); }
    // A mutable array, or none.
    const platform::Value& eventObservers() const { return eventObservers_; }
    void setEventObservers(platform::Value v) { eventObservers_ = std::move(v); }

    std::string className() const override { return "QOLMPlayer"; }

private:
    void propertyChanged(const std::string& keyPath, const platform::Value& change);
    void externalPlaybackChanged(const platform::Value& change);
    void rateChanged(const platform::Value& change);
    template <class Report>
    void reportToCurrentItemDelegate(Report report);

    std::weak_ptr<QOLMPlayerDelegate> playerDelegate_;
    bool initDone_ = false;
    platform::ObjectPtr boundaryObserver_;
    platform::ObjectPtr periodObserver_;
    platform::Value eventListeners_ = platform::Value::array();
    platform::Value eventObservers_;
};

using QOLMPlayerPtr = std::shared_ptr<QOLMPlayer>;
