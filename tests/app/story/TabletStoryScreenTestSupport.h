#pragma once

#include <memory>
#include <string>

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIViewController.h"
#include "tests/app/links/LinkTestSupport.h"
#include "tests/app/story/StoryScreenTestSupport.h"

namespace ztr::test {

// A story screen test on a tablet: the window and its navigation over a
// plain door are 768 x 1024, the tablet story screens are registered, and
// the collection screen and the player they open are recording stand-ins.
class TabletStoryScreenTest : public StoryScreenTest {
protected:
    void SetUp() override;

    // A screen of "ZTRNews_iPad" made from the storyboard, pushed on the door
    // (inputs set by `prepare` first), once its feed has answered and the
    // ads and pictures it asked for are in.
    template <class Screen, class Prepare>
    std::shared_ptr<Screen> pushTablet(const std::string& identifier, Prepare prepare) {
        auto screen = std::dynamic_pointer_cast<Screen>(instantiateTablet(identifier));
        if (!screen) return nullptr;
        prepare(*screen);
        navigation->pushViewController(screen, false);
        settleLoads();
        return screen;
    }
    std::shared_ptr<platform::UIViewController> instantiateTablet(const std::string& identifier);
    void popToDoor();

    // The names of the title images on the bar, in order.
    std::vector<std::string> barImages() const;
    // The stand-in a story pushed or presented, when it is one.
    static std::shared_ptr<RecordingLinkScreen> recording(const std::shared_ptr<platform::UIViewController>& screen);
};

}  // namespace ztr::test
