#include "common/utilities/ZTRViewUtil.h"

#include "common/utilities/UIAlertController_ZTRNews.h"
#include "common/utilities/ZTRWindowPresentations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/text/Font.h"
#include "platform/ui/UIWindow.h"
#include "settings/ZTRSettings.h"

using platform::UIAlertAction;
using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIAlertControllerStyle;
using platform::UserDefaults;

namespace {

// Button texts are keys of the app's default string table; the bundle has
// no entries, so each key stands for itself.
std::string localized(const char* key) { return key; }

}  // namespace

void ZTRViewUtil::showRateThisApp() {
    auto alert = UIAlertController::alertControllerWithTitle("", kRateThisAppMessage, UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle(localized("Yes"), UIAlertActionStyle::Default, [](UIAlertAction&) {
        auto store = ZTRSettings::shared()->linkAsUrlByType(ZTRLink::itunesAppZTRNews);
        platform::UIApplication::sharedApplication()->openURL(store.absoluteString());
        auto defaults = UserDefaults::standard();
        defaults->setInteger(kRateThisAppDone, kAppLaunchCountsKey);
        defaults->synchronize();
        ZTRWindowPresentations::presentationEnded();
    }));
    alert->addAction(
        UIAlertAction::actionWithTitle(localized("No, Thanks"), UIAlertActionStyle::Cancel, [](UIAlertAction&) {
            auto defaults = UserDefaults::standard();
            defaults->setBool(true, kRateThisAppDisplayedKey);
            defaults->synchronize();
            ZTRWindowPresentations::presentationEnded();
        }));

    // The root of the moment it is shown: the launch screen's container may
    // have handed over by then, and a launch interstitial goes first.
    platform::RunLoop::main().scheduleAfter(kRateThisAppDelay, [alert] {
        ZTRWindowPresentations::present(ZTRWindowPresentations::windowRoot,
                                        [alert](const std::shared_ptr<platform::UIViewController>& root) {
                                            root->presentViewController(alert, true);
                                        });
    });
}

void ZTRViewUtil::countLaunchForRateThisApp() {
    auto defaults = UserDefaults::standard();
    long long count = defaults->integerForKey(kAppLaunchCountsKey);
    if (count <= kRateThisAppLaunchLimit) {
        defaults->setBool(false, kRateThisAppDisplayedKey);
        ++count;
    }
    defaults->setInteger(count, kAppLaunchCountsKey);
    defaults->synchronize();
}

bool ZTRViewUtil::showRateThisAppIfDue() {
    auto defaults = UserDefaults::standard();
    long long count = defaults->integerForKey(kAppLaunchCountsKey);
    bool due = (count == kRateThisAppFirstLaunch || count == kRateThisAppLaunchLimit) &&
               !defaults->boolForKey(kRateThisAppDisplayedKey);
    if (due) showRateThisApp();
    return due;
}

std::shared_ptr<UIAlertController> ZTRViewUtil::showAccessiblitySettings(
    const std::shared_ptr<platform::UIViewController>& controller) {
    auto alert = UIAlertController::alertControllerWithTitle("", kCaptionSettingsMessage, UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyle::Default, [](UIAlertAction&) {}));
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Default, [](UIAlertAction&) {}));
    if (controller) controller->presentViewController(alert, true);
    return alert;
}

std::shared_ptr<UIAlertController> ZTRViewUtil::showAlertWithTitle(const std::string& title,
                                                                   const std::string& message) {
    return UIAlertController_ZTRNews::showOnTopScreen(title, message, "OK");
}

std::shared_ptr<ZTRContentTitleView> ZTRViewUtil::createTitleViewForSize(int sizeClass) {
    using platform::Font;
    if (sizeClass == 2) {
        auto view = ZTRContentTitleView::make(platform::CGRectZero, {50, 112, 30, 112}, 11);
        view->titleLabel()->setFont(Font::fontWithName("Helvetica Neue", 64));
        view->subTitleLabel()->setFont(Font::systemFontOfSize(13));
        return view;
    }
    auto view = ZTRContentTitleView::make(platform::CGRectZero, {35, 25, 25, 25}, 20);
    view->titleLabel()->setFont(Font::fontWithName("Helvetica Neue", 31));
    view->subTitleLabel()->setFont(Font::systemFontOfSize(12));
    view->authorLabel()->setFont(Font::systemFontOfSize(12));
    return view;
}
