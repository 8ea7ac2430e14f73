/*
 * Builds the breaking-news strip in code, steps through the ticker's items on a repeating timer
 * and opens the one on show when it is tapped. The list is not kept here: each step and each tap
 * asks the manager again, so breakingNewsItemCounter_ is the only link between what is shown and
 * what is opened. A tap, the close button, a device turn and an emptied list all end in
 * hideBreakingNewsBanner, which stops the timer before the strip slides away. Item screens go to
 * the front navigation controller, because the strip is already leaving when they open.
 */
#include "banner/ZTRBreakingNewsViewController.h"

#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRPlayerInputs.h"
#include "model_managers/ZTRBreakingNews.h"
#include "model_managers/ZTRBreakingNewsManager.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "model_managers/ZTRSlugToPIdManager.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/text/Font.h"
#include "platform/text/UTF16.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"

using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;
using platform::UIViewController;
using platform::Value;

namespace {

// A feed text, or "" for anything else (a missing or null value).
std::string bannerText(const Value& value) { return value.isString() ? value.stringValue() : std::string(); }

// Returned by reference so that the setter writes to the same object the look-up reads; the
// function-local static exists from the first call on, whichever caller that is.
ZTRBreakingNewsViewController::FrontNavigationResolver& breakingNewsFrontResolver() {
    static ZTRBreakingNewsViewController::FrontNavigationResolver resolver;
    // Dropped with the shared instances, so tests start from the default.
    static const bool registered = [] {
        platform::registerSingletonReset([] { resolver = nullptr; });
        return true;
    }();
    (void)registered;
    return resolver;
}

// The screen of a route, or nothing (logged) while no part of the app provides it.
std::shared_ptr<UIViewController> breakingNewsScreen(const ZTRBreakingNewsViewController::Route& route) {
    return ZTRScreenLookup::screen(route.storyboard, route.identifier);
}

std::string breakingNewsText(const std::optional<std::string>& text) { return text.value_or(std::string()); }

// Ties item's attribute to toItem's plus constant. For trailing edges the strip is passed first,
// which keeps the inset positive: strip trailing = prefix trailing + 30 leaves 30 points free on
// the right.
void addBreakingNewsConstraint(const std::shared_ptr<platform::UIView>& holder,
                               const std::shared_ptr<platform::UIView>& item, NSLayoutAttribute attribute,
                               const std::shared_ptr<platform::UIView>& toItem, NSLayoutAttribute toAttribute,
                               double constant) {
    holder->addConstraint(NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem,
                                                                 toAttribute, 1, constant));
}

}  // namespace

// Scans the table for a case-sensitive match and copies out the phone or the pad pair: "pictures"
// gives ZTRPhotos and Gallery on the phone, ZTRPhotos_iPad and GalleryAsset_iPad on the pad, while
// "Pictures" gives nothing. A new row needs both pairs, since a null const char* must not be
// turned into a std::string.
std::optional<ZTRBreakingNewsViewController::Route> ZTRBreakingNewsViewController::routeForTypeName(
    const std::string& typeName, bool pad) {
    struct Row {
        const char* typeName;
        const char* storyboard;
        const char* identifier;
        const char* padStoryboard;
        const char* padIdentifier;
        Presentation presentation;
    };
    static const Row rows[] = {
        {"news", "ZTRNews", "ArticleAsset", "ZTRNews_iPad", "ArticleAsset_iPad", Presentation::Push},
        {"media", "ZTRNews", "Mediapost", "ZTRNews_iPad", "MediapostAsset_iPad", Presentation::Push},
        {"pictures", "ZTRPhotos", "Gallery", "ZTRPhotos_iPad", "GalleryAsset_iPad", Presentation::Push},
        {"feature", "ZTRDeepStory", "DeepStory", "ZTRDeepStory_iPad", "DeepStory_iPad", Presentation::Push},
        {"videos", "VODPlayer", "VODPlayerVC", "VODPlayer", "VODPlayerVC", Presentation::Present},
        {"ztrn", "ZTRLivestream", "LivestreamVC", "ZTRLivestream_iPad", "Livestream_iPad", Presentation::Present},
    };
    for (const auto& row : rows) {
        if (typeName != row.typeName) continue;
        if (pad) return Route{row.padStoryboard, row.padIdentifier, row.presentation};
        return Route{row.storyboard, row.identifier, row.presentation};
    }
    return std::nullopt;
}

// Applies to later openings only; passing an empty function brings the default look-up back.
void ZTRBreakingNewsViewController::setFrontNavigationResolver(FrontNavigationResolver resolver) {
    breakingNewsFrontResolver() = std::move(resolver);
}

std::shared_ptr<platform::UINavigationController> ZTRBreakingNewsViewController::frontNavigationController() {
    // An installed resolver has the last word: when it returns nullptr there is no fallback to the
    // window, and the item screen is not shown.
    if (const auto& resolver = breakingNewsFrontResolver()) return resolver();
    auto window = platform::UIApplication::sharedApplication()->keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(root)) return navigation;
    for (const auto& child : root->childViewControllers())
        if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(child)) return navigation;
    return nullptr;
}

ZTRBreakingNewsViewController::~ZTRBreakingNewsViewController() {
    if (timer_) timer_->invalidate();
    // The flag is set in viewDidLoad, so a controller whose view never loaded does not end
    // notifications it never began.
    if (generatingOrientation_) platform::UIDevice::currentDevice()->endGeneratingDeviceOrientationNotifications();
}

bool ZTRBreakingNewsViewController::isPadForm() { return platform::UIDevice::currentDevice()->isPad(); }

// Guarantees an array, so callers can use count() and at() without a type check. Two calls may
// give different lists, so an index kept from an earlier call has to be checked again.
Value ZTRBreakingNewsViewController::items() {
    Value list = ZTRBreakingNewsManager::sharedManager()->breakingNews();
    return list.isArray() ? list : Value::array();
}

// The labels must exist before the first showItem, which silently skips missing ones and would
// leave the strip blank. The timer comes last and is started only when there is an item to show.
void ZTRBreakingNewsViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto device = platform::UIDevice::currentDevice();
    device->beginGeneratingDeviceOrientationNotifications();
    generatingOrientation_ = true;
    // The closures below are held by objects this controller owns, such as the timer and the
    // buttons; a strong reference in them would form a cycle and keep the destructor from running.
    std::weak_ptr<ZTRBreakingNewsViewController> weakSelf = shared<ZTRBreakingNewsViewController>();
    orientationObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::UIDeviceOrientationDidChangeNotification, Value(std::static_pointer_cast<platform::Object>(device)),
        [weakSelf](const platform::Notification&) {
            if (auto self = weakSelf.lock()) self->orientationChanged();
        });

    bool pad = isPadForm();
    breakingNewsItemCounter_ = 0;
    auto strip = view();
    double width = strip->frame().size.width;
    strip->setBackgroundColor(platform::UIColor::colorWithRed(124 / 255.0, 9 / 255.0, 9 / 255.0, 0.95));

    // Frames follow the constraints' metrics, so the strip reads the same
    // where no layout pass runs.
    double prefixTop = pad ? 20 : 15;
    double prefixHeight = pad ? 24 : 20;
    // 50 is the left inset of 20 plus the 30 of the trailing constraint; max stops a narrower
    // strip from producing a negative width.
    prefix_ = std::make_shared<platform::UILabel>(CGRectMake(20, prefixTop, std::max(0.0, width - 50), prefixHeight));
    prefix_->setBackgroundColor(platform::UIColor::clearColor());
    prefix_->setTextColor(platform::UIColor::whiteColor());
    prefix_->setTextAlignment(platform::NSTextAlignment::Left);
    prefix_->setFont(platform::Font::fontWithName("HelveticaNeue-Roman", pad ? 20 : 16));
    strip->addSubview(prefix_);
    addBreakingNewsConstraint(strip, prefix_, NSLayoutAttribute::Top, strip, NSLayoutAttribute::Top, prefixTop);
    addBreakingNewsConstraint(strip, prefix_, NSLayoutAttribute::Leading, strip, NSLayoutAttribute::Leading, 20);
    addBreakingNewsConstraint(strip, strip, NSLayoutAttribute::Trailing, prefix_, NSLayoutAttribute::Trailing, 30);

    // Phone: 15 + 20 + 2 = 37, so a 40-point headline ends at 77. Pad: 20 + 24 + 0 = 44, so a
    // 24-point one ends at 68. Both stay within the 85-point strip, and the gap of 2 or 0 has to
    // match the Top constraint added below.
    double headlineTop = prefixTop + prefixHeight + (pad ? 0 : 2);
    headline_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    headline_->setFrame(CGRectMake(20, headlineTop, std::max(0.0, width - 60), pad ? 24 : 40));
    headline_->setBackgroundColor(platform::UIColor::clearColor());
    headline_->titleLabel()->setBackgroundColor(platform::UIColor::clearColor());
    headline_->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Light", pad ? 18 : 15));
    headline_->setTitleColor(platform::UIColor::whiteColor());
    headline_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
    if (!pad) {
        headline_->titleLabel()->setNumberOfLines(2);
        headline_->titleLabel()->setLineBreakMode(platform::NSLineBreakMode::ByTruncatingTail);
    }
    headline_->addTarget(
        [weakSelf](platform::UIControl&) {
            if (auto self = weakSelf.lock()) self->displayBreakingNewsLink();
        },
        platform::UIControlEventTouchUpInside, "displayBreakingNewsLink:");
    strip->addSubview(headline_);
    addBreakingNewsConstraint(strip, headline_, NSLayoutAttribute::Top, prefix_, NSLayoutAttribute::Bottom,
                              pad ? 0 : 2);
    addBreakingNewsConstraint(strip, headline_, NSLayoutAttribute::Leading, strip, NSLayoutAttribute::Leading, 20);
    addBreakingNewsConstraint(strip, strip, NSLayoutAttribute::Trailing, headline_, NSLayoutAttribute::Trailing, 40);

    tap_ = std::make_shared<platform::UITapGestureRecognizer>(
        [weakSelf](platform::UIGestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->handleSingleTap();
        },
        "handleSingleTap:");
    // The recognizer covers the whole strip, so a tap on the prefix or the bare background opens
    // the item too.
    strip->addGestureRecognizer(tap_);

    // Placed once from the width the view has now.
    close_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    // The right edge falls 6 points inside the strip: at a width of 320 the button spans 287 to
    // 314, clear of the headline, which ends at 280. It has no constraints, so it does not follow
    // a later change of width.
    close_->setFrame(CGRectMake(width - 33, 12, 27, 27));
    close_->setBackgroundImage(platform::UIImage::imageNamed(kCloseImageName));
    close_->titleLabel()->setBackgroundColor(platform::UIColor::clearColor());
    close_->titleLabel()->setFont(platform::Font::systemFontOfSize(14));
    close_->setTitleColor(platform::UIColor::whiteColor());
    // The image carries the cross on the device; the terminal shows the title.
    close_->setTitle("X");
    close_->addTarget(
        [weakSelf](platform::UIControl&) {
            if (auto self = weakSelf.lock()) self->dismissBreakingNewsBanner();
        },
        platform::UIControlEventTouchUpInside, "dismissBreakingNewsBanner:");
    strip->addSubview(close_);

    Value list = items();
    if (list.count() == 0) {
        // Nothing to show: the strip goes away at once and never cycles.
        showItem(Value());
        hideBreakingNewsBanner();
        return;
    }
    showItem(list.at(0));

    breakingNewsItemCounter_ = 0;
    // The first item is already on show, so the first tick, 8 seconds on, moves to the second. A
    // tick that finds the controller gone ends the timer itself.
    timer_ = platform::Timer::scheduled(kCycleInterval, true, [weakSelf](platform::Timer& timer) {
        if (auto self = weakSelf.lock()) {
            self->loopBreakingNewsItems();
        } else {
            timer.invalidate();
        }
    });
}

// An item that is not a ZTRBreakingNews, such as the empty Value passed for an empty list, blanks
// both texts instead of leaving the previous item on show.
void ZTRBreakingNewsViewController::showItem(const Value& item) {
    auto news = item.objectAs<ZTRBreakingNews>();
    if (prefix_) prefix_->setText(news ? platform::utf16::uppercase(breakingNewsText(news->prefix)) : std::string());
    if (headline_) headline_->setTitle(news ? breakingNewsText(news->headline) : std::string());
}

void ZTRBreakingNewsViewController::loopBreakingNewsItems() {
    Value list = items();
    // Signed: an empty list must not wrap the comparison.
    auto count = static_cast<std::int64_t>(list.count());
    if (count == 0) {
        showItem(Value());
        hideBreakingNewsBanner();
        return;
    }
    // With 3 items the counter runs 0, 1, 2, 0; with one item 0 < 0 is false and it stays at 0. If
    // the list shrinks from 5 to 2 while the counter is 4, 4 < 1 fails and the cycle restarts at
    // 0.
    if (breakingNewsItemCounter_ < count - 1) {
        ++breakingNewsItemCounter_;
    } else {
        breakingNewsItemCounter_ = 0;
    }
    showItem(list.at(static_cast<std::size_t>(breakingNewsItemCounter_)));
}

void ZTRBreakingNewsViewController::displayBreakingNewsLink() {
    Value list = items();
    // Covers an empty list too (0 >= 0), and a negative counter, which the public setter allows
    // and the cast to size_t would turn into a huge index.
    if (breakingNewsItemCounter_ < 0 || breakingNewsItemCounter_ >= static_cast<std::int64_t>(list.count())) return;
    auto news = list.at(static_cast<std::size_t>(breakingNewsItemCounter_)).objectAs<ZTRBreakingNews>();
    // The item is fetched before this call, so opening it does not depend on what the dismissal
    // changes. An entry of another type still closes the banner but opens nothing.
    dismissBreakingNews();
    if (!news) return;
    openItem(breakingNewsText(news->typeName), breakingNewsText(news->slug));
}

void ZTRBreakingNewsViewController::handleSingleTap() { displayBreakingNewsLink(); }

void ZTRBreakingNewsViewController::dismissBreakingNewsBanner() { dismissBreakingNews(); }

// Shared by the tap and the close button. A device turn and an emptied list call
// hideBreakingNewsBanner directly, which leaves the stored tag as it was.
void ZTRBreakingNewsViewController::dismissBreakingNews() {
    ZTRBreakingNewsManager::sharedManager()->writeBreakingNewsLastModified();
    hideBreakingNewsBanner();
}

void ZTRBreakingNewsViewController::stopCycling() {
    if (timer_) timer_->invalidate();
}

void ZTRBreakingNewsViewController::hideBreakingNewsBanner() {
    stopCycling();
    auto window = platform::UIApplication::sharedApplication()->keyWindow();
    auto strip = view();
    std::weak_ptr<platform::UIView> weakStrip = strip;
    std::weak_ptr<platform::UIWindow> weakWindow = window;
    platform::UIView::animate(
        kHideDuration, 0, platform::UIViewAnimationOptionCurveEaseOut,
        [strip] {
            auto frame = strip->frame();
            // The y is in the container's coordinates: a strip 85 points high moves to y = 85,
            // just below a container of that height.
            strip->setFrame(CGRectMake(0, frame.size.height, frame.size.width, kStripHeight));
        },
        [weakStrip, weakWindow](bool) {
            auto moved = weakStrip.lock();
            if (!moved) return;
            // The container is reached through the strip, so it has to be moved before
            // removeFromSuperview cuts that link. In a 320 x 568 window it is parked at y = 568
            // with a width of 320; if the window is gone, it ends at the origin with zero width.
            if (auto holder = moved->superview()) {
                platform::CGRect bounds = platform::CGRectZero;
                if (auto w = weakWindow.lock()) bounds = w->frame();
                holder->setFrame(CGRectMake(0, bounds.size.height, bounds.size.width, kStripHeight));
            }
            moved->removeFromSuperview();
        });
}

void ZTRBreakingNewsViewController::orientationChanged() { hideBreakingNewsBanner(); }

// Counts UTF-16 units, not bytes: a headline of 45 units comes back unchanged, one of 46 loses its
// last unit.
std::string ZTRBreakingNewsViewController::truncateBreakingNewsHeadline(const std::string& headline) {
    if (platform::utf16::length(headline) <= kTruncatedHeadlineLength) return headline;
    return platform::utf16::substring(headline, platform::Range{0, kTruncatedHeadlineLength});
}

// An unknown type opens nothing, though on the tap path the banner is already dismissed. The two
// player types need data loaded before their screen can be made; the other types get their screen
// at once and are pushed without animation.
void ZTRBreakingNewsViewController::openItem(const std::string& typeName, const std::string& slug) {
    // The pad's screens on any idiom other than the phone, whatever form the banner took.
    auto route = routeForTypeName(typeName, !platform::UIDevice::currentDevice()->isPhone());
    if (!route) return;
    if (typeName == "videos") {
        openVideo(*route, slug);
        return;
    }
    if (typeName == "ztrn") {
        openLivestream(*route);
        return;
    }
    auto screen = breakingNewsScreen(*route);
    if (!screen) return;
    // The slug is set before the push, so the screen has it by the time it is shown. A screen that
    // is not a link destination is still pushed, just without a slug.
    if (auto destination = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
        destination->setSlug(slug);
        if (typeName == "news") destination->setInternalLink(true);
    }
    if (auto navigation = frontNavigationController()) navigation->pushViewController(screen, false);
}

// Turns the slug into the player's PID before making a screen; an error, an answer that is not a
// dictionary or an empty id ends quietly. The callback captures the route by value and no
// controller, since the banner may be gone when the answer arrives.
void ZTRBreakingNewsViewController::openVideo(const Route& route, const std::string& slug) {
    // The ticker is outside input: its slug names one path segment of the look-up, nothing more.
    ZTRSlugToPIdManager::loadModel(platform::percentEncodePathSegment(slug), [route](const Value& answer, const platform::ErrorPtr& error) {
        if (error || !answer.isDictionary()) return;
        Value pid = answer["mpxPublicId"];
        if (ZTRModelManager::isEmptyFeedValue(pid)) return;
        ZTRPlayerInputs inputs;
        inputs.PID = bannerText(pid);
        inputs.permalink = bannerText(answer["permalink"]);
        inputs.vTitle = bannerText(answer["headline"]);
        auto screen = breakingNewsScreen(route);
        if (!screen) return;
        inputs.applyTo(*screen);
        if (auto navigation = frontNavigationController()) navigation->presentViewController(screen, true);
    });
}

void ZTRBreakingNewsViewController::openLivestream(const Route& route) {
    std::weak_ptr<ZTRBreakingNewsViewController> weakSelf = shared<ZTRBreakingNewsViewController>();
    ZTRLivestreamManager::loadModel(std::nullopt, [route, weakSelf](const Value& list,
                                                                    const platform::ErrorPtr& error) {
        if (error) {
            // The banner's controller is needed only to present this alert; once it is gone, the
            // error passes without a message. The success path below does not use it.
            if (auto self = weakSelf.lock()) {
                auto alert = platform::UIAlertController::alertControllerWithTitle(
                    "Request Error", error->localizedDescription(), platform::UIAlertControllerStyle::Alert);
                alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
                self->presentViewController(alert, true);
            }
            return;
        }
        // Stops only for a missing or null answer; an empty array still opens the player.
        if (list.isNone() || list.isNull()) return;
        auto screen = breakingNewsScreen(route);
        if (!screen) return;
        if (auto destination = std::dynamic_pointer_cast<ZTRLiveLinkDestination>(screen))
            destination->setLivestreams(list.mutableCopy());
        if (auto navigation = frontNavigationController()) navigation->presentViewController(screen, true);
    });
}
