#pragma once

#include <memory>
#include <string>
#include <vector>

#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "platform/foundation/Value.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UINavigationController.h"
#include "shows/ZTRShowScreens.h"
#include "tests/app/links/LinkTestSupport.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

class ZTRShowsMenuViewController;
class ZTRFrontContentNavigationController;

namespace ztr::test {

// The player as the show screens fill it.
class ShowsRecordingPlayer : public RecordingLinkScreen, public VODPlayerViewControllerInputs, public ZTRShowPlayerInputs {
public:
    ShowsRecordingPlayer() : RecordingLinkScreen("VODPlayer/VODPlayerVC") {}
    void setIs360(const platform::Value& value) override { set.set("is360", value); }
    void setVidSeg(const platform::Value& value) override { set.set("vidSeg", value); }
    void setTopicSlug(const platform::Value& value) override { set.set("topicSlug", value); }
    void setTopicPathSlug(const platform::Value& value) override { set.set("topicPathSlug", value); }
    void setShowAsset(bool value) override { set.set("showAsset", value); }
    void setShowParameters(const platform::Value& value) override { set.set("showParameters", value); }
};

// Stories and galleries as the show screens fill them.
class ShowsRecordingStory : public RecordingLinkScreen, public ZTRStoryScreenInputs, public ZTRGalleryScreenInputs {
public:
    explicit ShowsRecordingStory(std::string name) : RecordingLinkScreen(std::move(name)) {}
    void setIsTranscript(bool value) override { set.set("isTranscript", value); }
    void setPhotosList(const platform::Value& list) override { set.set("photosList", list); }
    void setIndex(long index) override { set.set("index", platform::Value(static_cast<long long>(index))); }
};

// A show screen on a navigation stack in the key window, against the sample
// show feeds served by the loopback server; the screens it opens record their inputs.
class ShowsScreenTest : public ManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves every show section of the sample feeds at its path.
    void serveShowFeeds();
    // The screen of a storyboard scene with the parameters, as the root of a
    // navigation stack in the key window; runs until `ready` holds.
    std::shared_ptr<platform::UIViewController> show(const std::string& storyboard, const std::string& identifier,
                                                     const platform::Value& parameters,
                                                     const std::function<bool()>& ready = {});
    // The rear menu's shows list beside the front navigation, in a reveal
    // container in the key window; the settings list the shows' sub-items.
    void openShowsMenu();
    // What the reader sees now.
    std::string screenText();
    // The controller presented over, or pushed above, the screen.
    std::shared_ptr<RecordingLinkScreen> opened();
    // The request targets under the shows service.
    std::vector<std::string> showTargets() const;

    std::shared_ptr<platform::UINavigationController> navigation;
    std::shared_ptr<ZTRShowsMenuViewController> menu;
    std::shared_ptr<ZTRFrontContentNavigationController> front;
    std::shared_ptr<platform::RevealViewController> reveal;
    std::shared_ptr<platform::UIWindow> screenWindow;
};

}  // namespace ztr::test
