#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/ZTRNViewControllerDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIViewController.h"

// The live channel's row of recent segments, the latest or the trending
// list. A tap asks the host to play a segment, the rejoin button to go back
// to live. While on screen it follows the live screen's posts: it takes
// fresh lists and marks the segment playing now.
class ZTRNViewController : public platform::UIViewController,
                           public platform::UICollectionViewDataSource,
                           public platform::UICollectionViewDelegateFlowLayout {
public:
    using SearchCompletion = std::function<void(long row, ZTRNStreamType streamType)>;

    static constexpr const char* kSegmentUpdatedNotification = "ZTRNSegmentUpdatedNotification";
    static constexpr const char* kPlayingLiveNowNotification = "ZTRNPlayingLiveNowNotification";
    static constexpr const char* kLatestFeedUpdatedNotification = "ZTRNLatestFeedUpdatedNotification";
    static constexpr const char* kTrendingFeedUpdatedNotification = "ZTRNTrendingFeedUpdatedNotification";
    static constexpr const char* kNowPlayingText = "NOW PLAYING";
    static constexpr const char* kComingUpText = "Coming Up";
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";
    static constexpr const char* kQueueLabel = "ZTRNViewController-BackgroundQueue";

    ZTRNViewController();

    // Public state.
    ZTRNStreamType streamType() const { return streamType_; }
    void setStreamType(ZTRNStreamType type) { streamType_ = type; }
    const platform::Value& segmentList() const { return segmentList_; }
    // Copied on set.
    void setSegmentList(const platform::Value& list);
    std::shared_ptr<ZTRNViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the host owns the strip (embedded or presented), never the reverse.
    void setDelegate(std::weak_ptr<ZTRNViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<platform::UIButton> trendingButton() const { return trendingButton_.lock(); }
    std::shared_ptr<platform::UIButton> latestButton() const { return latestButton_.lock(); }
    std::shared_ptr<platform::UIButton> rejoinLiveButton() const { return rejoinLiveButton_.lock(); }
    std::shared_ptr<platform::UIButton> closeButton() const { return closeButton_.lock(); }
    std::shared_ptr<platform::UICollectionView> dvrCollectionView() const { return dvrCollectionView_.lock(); }

    // Private state, readable for the screens' tests.
    const std::string& cellIdentifier() const { return cellIdentifier_; }
    const std::shared_ptr<platform::UIColor>& colorSelected() const { return colorSelected_; }
    const std::shared_ptr<platform::UIColor>& colorNormal() const { return colorNormal_; }
    // (row, stream type) of the now-playing mark.
    std::optional<std::pair<long, ZTRNStreamType>> selectedIndex() const { return selectedIndex_; }
    bool isRegularSize() const { return isRegularSize_; }

    void loadData(ZTRNStreamType type);
    // Finds the segment's row by "sequence" on the strip's queue and, when
    // found, reports (row, type) on the main queue.
    void searchIndexOf(const platform::Value& segment, const platform::Value& list, ZTRNStreamType type,
                       SearchCompletion completion);
    void latestButtonPressed();
    void trendingButtonPressed();
    void rejoinLiveButtonPressed();
    void closeButtonPressed();
    void rejoinLiveSegment(const platform::Notification& notification);
    void latestFeedUpdated(const platform::Notification& notification);
    void trendingFeedUpdated(const platform::Notification& notification);
    void segmentUpdated(const platform::Notification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Collection view.
    long numberOfItemsInSection(platform::UICollectionView&, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    std::optional<long> numberOfSectionsInCollectionView(platform::UICollectionView&) override { return 1; }
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView&, platform::UICollectionViewLayout&,
                                                           const platform::IndexPath&) override;
    void didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath& indexPath) override;

    std::string className() const override { return "ZTRNViewController"; }

private:
    void switchToList(ZTRNStreamType type);
    void listReceived(const platform::Value& list, ZTRNStreamType type);
    void markRow(long row, ZTRNStreamType type);
    void addObservers();
    // The pad's values on any idiom other than the phone.
    static bool onPhone();

    std::string cellIdentifier_ = "DVR Cell";
    std::shared_ptr<platform::UIColor> colorSelected_;
    std::shared_ptr<platform::UIColor> colorNormal_;
    std::string userInfoKeyLatestSegmentList_ = "latestSegmentList";
    std::string userInfoKeyTrendingSegmentList_ = "trendingSegmentList";
    std::string userInfoKeyNowPlayingSegment_ = "nowPlayingSegment";
    std::string userInfoKeyNowPlayingSegmentType_ = "nowPlayingSegmentType";
    std::weak_ptr<platform::UIButton> trendingButton_;
    std::weak_ptr<platform::UIButton> latestButton_;
    std::weak_ptr<platform::UIButton> rejoinLiveButton_;
    std::weak_ptr<platform::UIButton> closeButton_;
    std::weak_ptr<platform::UICollectionView> dvrCollectionView_;
    ZTRNStreamType streamType_ = kZTRNStreamTypeLatest;
    platform::Value segmentList_;
    std::weak_ptr<ZTRNViewControllerDelegate> delegate_;
    std::optional<std::pair<long, ZTRNStreamType>> selectedIndex_;
    bool isRegularSize_ = false;
    std::shared_ptr<platform::DispatchQueue> dispatchQueue_;
    // Counts list replacements, so a search begun on an older list is dropped.
    unsigned long listGeneration_ = 0;
    std::vector<platform::ObserverToken> observers_;
};
