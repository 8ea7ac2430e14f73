/*
 * Gives pad show screens their menu button, their collection-and-spinner view and their navigation
 * bar treatment. The button is made once in viewDidLoad and starts with a text title; each
 * viewWillAppear then clears stray pictures from the bar, makes it translucent and puts the menu
 * image on the button. viewWillDisappear sets the bar style back to default, because the bar
 * belongs to the navigation controller and is shared with the next screen.
 */
#include "shows/ZTRBaseShowViewController_iPad.h"

#include "common/utilities/ZTRNavigationBarUtility.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"

// The controller owns the button and the button owns its closure, so the closure holds only a weak
// reference; a strong one would keep both alive forever.
void ZTRBaseShowViewController_iPad::viewDidLoad() {
    UIViewController::viewDidLoad();
    std::weak_ptr<ZTRBaseShowViewController_iPad> weak = shared<ZTRBaseShowViewController_iPad>();
    sidebarMenuButton_ = platform::UIBarButtonItem::withTitle(
        "Menu", platform::UIBarButtonItemStyle::Plain,
        [weak](platform::UIBarButtonItem&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto reveal = platform::RevealViewController::revealViewController(self.get())) reveal->revealToggle();
        },
        "revealToggle:");
    navigationItem()->setLeftBarButtonItem(sidebarMenuButton_);
}

// Both name and makeCell are copied into each factory, because cells are made long after this call
// has returned. The spinner is added after the collection so that it draws above it, and it stays
// hidden until it is started.
std::shared_ptr<platform::UICollectionView> ZTRBaseShowViewController_iPad::loadCollectionScreen(
    std::shared_ptr<platform::UICollectionViewLayout> layout, std::initializer_list<const char*> identifiers,
    PadCellMaker makeCell, long spinnerTag) {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    auto collection = std::make_shared<platform::UICollectionView>(bounds, std::move(layout));
    for (const char* identifier : identifiers) {
        std::string name = identifier;
        collection->registerCellFactory(name, [name, makeCell] { return makeCell(name); });
    }
    root->addSubview(collection);
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    spinner->setTag(spinnerTag);
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    setView(root);
    return collection;
}

// Null when the screen is not inside a navigation controller, so callers test it.
std::shared_ptr<platform::UINavigationBar> ZTRBaseShowViewController_iPad::navigationBar() const {
    auto navigation = navigationController();
    return navigation ? navigation->navigationBar() : nullptr;
}

void ZTRBaseShowViewController_iPad::removeBarImageViews(const std::shared_ptr<platform::UINavigationBar>& bar) {
    if (!bar) return;
    // Iterates over a copy of the list, since removing a subview changes the bar's own list.
    auto subviews = bar->subviews();
    for (const auto& subview : subviews)
        if (subview->className() == "UIImageView") subview->removeFromSuperview();
}

// Does nothing before viewDidLoad has made the button, and leaves the text title when the image
// cannot be found. AlwaysOriginal stops the bar's tint from recolouring the picture.
void ZTRBaseShowViewController_iPad::resetMenuImage() {
    if (sidebarMenuButton_)
        if (auto image = platform::UIImage::imageNamed(ZTRShowScreens::kMenuImage))
            sidebarMenuButton_->setImage(image->imageWithRenderingMode(platform::UIImageRenderingMode::AlwaysOriginal));
}

void ZTRBaseShowViewController_iPad::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    auto bar = navigationBar();
    removeBarImageViews(bar);
    if (bar) ZTRNavigationBarUtility::barTranslucent(true, bar);
    resetMenuImage();
}

void ZTRBaseShowViewController_iPad::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    if (auto bar = navigationBar()) bar->setBarStyle(platform::UIBarStyle::Default);
}
