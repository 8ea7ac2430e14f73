#pragma once

#include <memory>
#include <string>

#include "lists/ZTRPadListViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class ZTRButton;

// The pad videos door ("ZTRVideos_iPad" / "NewsVideos_iPad"): one wide
// picture row per video; a row or its play button opens the player.
class ZTRVideosViewController_iPad : public ZTRPadListViewController {
public:
    static constexpr const char* kVideoCell = "VideoCell";
    static constexpr long kImageTag = 101;
    static constexpr long kTitleTag = 102;
    static constexpr long kPlayTag = 103;
    static constexpr long kBookmarkTag = 110;
    static constexpr const char* kRequestErrorTitle = "Request error";

    void viewDidLoad() override;
    void loadModel();
    void setupNavigationBar();

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void videoPressed(const std::shared_ptr<ZTRButton>& sender);
    // Presents the player for a video info ("videoPID", "is360", "permaLink",
    // "videoTitle", "topicSlug", "topicPathSlug"; missing values left out).
    void loadFullVideoWithInfo(const platform::Value& info);

    // The pad videos manager's list, which it keeps until its next load.
    platform::Value videosList() const;

    std::string className() const override { return "ZTRVideosViewController_iPad"; }

protected:
    std::string cellIdentifier() const override { return kVideoCell; }
    std::shared_ptr<platform::UITableViewCell> makeCell() override;

private:
    void answerLoad(const platform::ErrorPtr& error);

    bool loaded_ = false;
};
