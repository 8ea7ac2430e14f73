#include "door/ZTRNewsViewController.h"

#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

ZTRNewsViewController::ZTRNewsViewController() = default;
ZTRNewsViewController::~ZTRNewsViewController() = default;

void ZTRNewsViewController::registerInStoryboards() {}

std::weak_ptr<ZTRNewsViewController> ZTRNewsViewController::weakDoor() { return shared<ZTRNewsViewController>(); }

void ZTRNewsViewController::viewDidLoad() { ZTRDoorBaseViewController::viewDidLoad(); }
void ZTRNewsViewController::viewWillAppear(bool animated) { ZTRDoorBaseViewController::viewWillAppear(animated); }
void ZTRNewsViewController::viewWillDisappear(bool animated) { ZTRDoorBaseViewController::viewWillDisappear(animated); }
void ZTRNewsViewController::updateNavigationBar(bool) {}
void ZTRNewsViewController::loadModel() {}
void ZTRNewsViewController::pullToRefresh() {}
void ZTRNewsViewController::refresh() {}
void ZTRNewsViewController::setupViews() {}
void ZTRNewsViewController::setupNavbar() {}
void ZTRNewsViewController::setupAdUnit() {}
long ZTRNewsViewController::adPosition() const { return 0; }

long ZTRNewsViewController::numberOfRowsInSection(platform::UITableView&, long) { return 0; }
std::shared_ptr<platform::UITableViewCell> ZTRNewsViewController::cellForRowAtIndexPath(platform::UITableView&,
                                                                                        const platform::IndexPath&) {
    return std::make_shared<platform::UITableViewCell>();
}
std::optional<double> ZTRNewsViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                     const platform::IndexPath&) {
    return std::nullopt;
}
void ZTRNewsViewController::didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) {}
void ZTRNewsViewController::scrollViewDidScroll(platform::UIScrollView&) {}
std::shared_ptr<platform::UITableViewCell> ZTRNewsViewController::conditionalPromoCellForRowAtIndexPath(
    platform::UITableView&, const platform::IndexPath&) {
    return nullptr;
}
void ZTRNewsViewController::cleanCell(platform::UITableViewCell&, const platform::IndexPath&, bool,
                                      const std::string&) {}
void ZTRNewsViewController::quickView(bool, bool, platform::UITableViewCell&, const platform::IndexPath&,
                                      const std::string&) {}

long ZTRNewsViewController::numberOfItemsInSection(platform::UICollectionView&, long) { return 0; }
std::shared_ptr<platform::UICollectionViewCell> ZTRNewsViewController::cellForItemAtIndexPath(
    platform::UICollectionView&, const platform::IndexPath&) {
    return nullptr;
}
std::optional<platform::CGSize> ZTRNewsViewController::sizeForItemAtIndexPath(platform::UICollectionView&,
                                                                              platform::UICollectionViewLayout&,
                                                                              const platform::IndexPath&) {
    return std::nullopt;
}
std::optional<double> ZTRNewsViewController::minimumInteritemSpacingForSectionAtIndex(
    platform::UICollectionView&, platform::UICollectionViewLayout&, long) {
    return std::nullopt;
}
void ZTRNewsViewController::didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath&) {}
void ZTRNewsViewController::scrollViewWillEndDragging(platform::UIScrollView&, platform::CGPoint,
                                                      platform::CGPoint&) {}
