/*
 * Lists the sub-sections of a show and opens the chosen one as a new page. Labels come from
 * "showSubMenu" and keys from "showMenuItems", both in the show parameters and matched by row
 * number. A tap first slides the surrounding view out of sight, and its completion then loads the
 * page. The parameters must be set before the view loads, because the table's colours are read
 * once in viewDidLoad().
 */
#include "shows/ZTRShowsSubMenuViewController.h"

#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIView.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shell/ZTRShellScreens.h"

using platform::Value;

void ZTRShowsSubMenuViewController::loadView() {
    double width = platform::UIScreen::mainScreen()->bounds().size.width;
    auto root = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, width, 300));
    auto table = std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, width, 300));
    // viewDidLoad() finds the table through this tag, not through a member.
    table->setTag(kTableTag);
    root->addSubview(table);
    setView(root);
}

void ZTRShowsSubMenuViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto table = view()->viewWithTagAs<platform::UITableView>(kTableTag);
    // Held weakly: the view hierarchy owns the table.
    table_ = table;
    if (!table) return;
    auto self = shared<ZTRShowsSubMenuViewController>();
    table->setDataSource(self);
    table->setDelegate(self);
    table->setSeparatorColor(ZTRShowScreens::color(showParameters_, "showSubMenuSeparator"));
    view()->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    table->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    table->setSeparatorInset({0, 0, 0, 0});
}

long ZTRShowsSubMenuViewController::numberOfRowsInSection(platform::UITableView&, long) {
    return ZTRShowScreens::count(showParameters_["showSubMenu"]);
}

std::shared_ptr<platform::UITableViewCell> ZTRShowsSubMenuViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kCellIdentifier);
    if (auto label = cell->textLabel()) {
        label->setText(ZTRShowScreens::entryAt(showParameters_["showSubMenu"], indexPath.row).stringValue());
        label->setTextColor(platform::UIColor::whiteColor());
    }
    cell->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    // The table and its cells each have an inset; both are zero so the line runs the full width.
    cell->setSeparatorInset({0, 0, 0, 0});
    return cell;
}

void ZTRShowsSubMenuViewController::didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) {
    auto container = view()->superview();
    // Row 2 shows label 2 and opens key 2, so the two lists must stay in the same order.
    Value key = ZTRShowScreens::entryAt(showParameters_["showMenuItems"], indexPath.row);
    // The animation outlasts this call; weak references keep it from prolonging the life of the
    // controller or the container.
    std::weak_ptr<ZTRShowsSubMenuViewController> weak = shared<ZTRShowsSubMenuViewController>();
    std::weak_ptr<platform::UIView> weakContainer = container;
    auto done = [weak, weakContainer, key](bool) {
        // The container is hidden even if the controller is gone or the key is not a string; only
        // the page load depends on those.
        if (auto box = weakContainer.lock()) box->setHidden(true);
        auto self = weak.lock();
        if (self && key.isString()) self->loadSelectedStoryBoard(key.string());
    };
    // Without a container there is nothing to slide, so the choice takes effect at once.
    if (!container) {
        done(true);
        return;
    }
    auto frame = container->frame();
    platform::UIView::animate(
        0.4, 0.1, platform::UIViewAnimationOptionCurveEaseOut,
        [weakContainer, frame] {
            // Moves the container up by its own height: one 300 high ends at y = -300, just above
            // its parent's top edge.
            if (auto box = weakContainer.lock())
                box->setFrame(platform::CGRectMake(0, -frame.size.height, frame.size.width, frame.size.height));
        },
        done);
}

void ZTRShowsSubMenuViewController::loadSelectedStoryBoard(const std::string& key) {
    auto reveal = platform::RevealViewController::revealViewController(this);
    auto contentNAV = reveal ? std::dynamic_pointer_cast<ZTRFrontContentNavigationController>(reveal->frontViewController())
                             : nullptr;
    // Without the navigation controller a page would have nowhere to go, so none is created.
    if (!contentNAV) return;
    auto page = ZTRShellScreens::instantiate("ZTRShow", "ZTRShow");
    if (!page) return;
    if (auto target = std::dynamic_pointer_cast<ZTRShowParametersTarget>(page))
        target->setShowParameters(ZTRShowParameters::getShowParameter_iPhone(Value(ZTRShowParameters::lookupKey(key))));
    contentNAV->setMenuItem(key);
    contentNAV->pushViewController(page, false);
    reveal->pushFrontViewController(contentNAV, true);
}
