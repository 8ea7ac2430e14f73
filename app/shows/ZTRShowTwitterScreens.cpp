/*
 * Feeds the phone and pad timeline screens from one shared source builder and lays out the pad
 * page around the timeline. Both timeline screens build their source in the constructor, so the
 * handle must be on the shows manager before a screen is created; a later change does not reach
 * it.
 */
#include "shows/ZTRShowTwitterScreens.h"

#include "model_managers/ZTRShowsManager.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "settings/ZTRSettings.h"

using platform::Value;

std::shared_ptr<platform::SocialUserTimelineDataSource> ZTRShowTimeline::dataSource() {
    auto client = platform::SocialNetworkKit::shared();
    // The stand-in kit reads its timelines from the app's own feed host.
    if (client->timelineHost().empty()) client->setTimelineHost(ZTRSettings::shared()->hostWithSlug("api/v1/shows/timelines/"));
    Value handle = ZTRShowsManager::sharedManager()->showTwitterHandle();
    // A handle that is absent or not a string becomes an empty account name.
    return std::make_shared<platform::SocialUserTimelineDataSource>(handle.isString() ? handle.string() : std::string(),
                                                                    client);
}

ZTRShowTwitterFormatUIViewController2::ZTRShowTwitterFormatUIViewController2() {
    setDataSource(ZTRShowTimeline::dataSource());
}

ZTRShowTwitterViewController_iPad::ZTRShowTwitterViewController_iPad() { setDataSource(ZTRShowTimeline::dataSource()); }

void ZTRShowTwitterViewController_iPad::viewDidLoad() {
    platform::SocialTimelineViewController::viewDidLoad();
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    // The loop walks its own copy of the list, because removing a subview changes the bar's list.
    auto subviews = bar->subviews();
    for (const auto& subview : subviews)
        if (subview->className() == "UIImageView") subview->removeFromSuperview();
}

void ZTRShowTwitterMainViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    // The holder leaves the top 64 points free: bounds of 768x1024 give it a height of 960.
    auto holder = std::make_shared<platform::UIView>(platform::CGRectMake(0, 64, bounds.size.width, bounds.size.height - 64));
    holder->setTag(kTimelineContainerTag);
    root->addSubview(holder);
    setView(root);
}

void ZTRShowTwitterMainViewController_iPad::viewWillAppear(bool animated) {
    ZTRBaseShowViewController_iPad::viewWillAppear(animated);
    auto bar = navigationBar();
    if (!bar) return;
    bar->layer()->addAnimation("fade 0.4s ease-out", "kCATransitionFade");
    if (auto top = bar->topItem())
        top->setTitleView(std::make_shared<platform::UIImageView>(ZTRShowScreens::image(showParameters_, "showTitleImage")));
    bar->setTranslucent(true);
    // The image is picked by the orientation at the moment the page appears.
    bar->setBackgroundImage(ZTRShowScreens::image(showParameters_, ZTRShowScreens::isPortrait() ? "showNavBarImageP" : "showNavBarImageL"),
                            platform::UIBarMetrics::Default);
}
