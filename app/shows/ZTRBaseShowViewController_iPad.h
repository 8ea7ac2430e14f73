#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowScreens.h"

namespace platform {
class UIBarButtonItem;
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;
class UINavigationBar;
}  // namespace platform

// The base of every pad show screen: the menu button toggles the side menu,
// and the bar is transparent with the white menu image while the screen shows.
class ZTRBaseShowViewController_iPad : public platform::UIViewController, public ZTRShowParametersTarget {
public:
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::string className() const override { return "ZTRBaseShowViewController_iPad"; }

protected:
    using PadCellMaker = std::shared_ptr<platform::UICollectionViewCell> (*)(const std::string& identifier);
    // Makes the screen's view: a collection over the whole screen, with a cell
    // maker per identifier, and a centred spinner tagged spinnerTag above it.
    std::shared_ptr<platform::UICollectionView> loadCollectionScreen(
        std::shared_ptr<platform::UICollectionViewLayout> layout, std::initializer_list<const char*> identifiers,
        PadCellMaker makeCell, long spinnerTag);

    std::shared_ptr<platform::UINavigationBar> navigationBar() const;
    // Every direct subview of the bar whose class is exactly the plain image view.
    static void removeBarImageViews(const std::shared_ptr<platform::UINavigationBar>& bar);
    // The white menu image, drawn in its own colours.
    void resetMenuImage();

    platform::Value showParameters_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
};
